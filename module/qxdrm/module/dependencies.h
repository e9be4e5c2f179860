// The modules this one depends on, in the order INIT initialises them and KILL shuts them
// down (the same order both times).
#pragma once

#include <span>

#include "gh71/classes.h"

namespace qxdrm::module {

struct Dependency {
  const char* name;
  void (*init)(gh71::ErrorClass* errors, gh71::INIClass* settings);
  void (*kill)();
};

std::span<const Dependency> Dependencies();

}  // namespace qxdrm::module
