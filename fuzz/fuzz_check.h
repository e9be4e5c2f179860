// What every fuzz target reports when an invariant breaks: the rule, then an abort, which
// libFuzzer counts as a crash and keeps the input for.
#pragma once

#include <cstdio>
#include <cstdlib>

#define QX_FUZZ_CHECK(condition)                                                         \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);       \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
