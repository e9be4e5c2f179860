// Exported names that are not C++ identifiers ("QXDRM:INIT", "$ACCESS:ACC",
// "THR$GetInstance") are given to a declaration with an asm label. GCC writes the label into
// its assembly as it stands, so the name must be quoted for the assembler; clang writes the
// object file itself and would keep the quotes as part of the name.
#pragma once

#if defined(__clang__)
#define QX_SYMBOL(name) __asm__(name)
#else
#define QX_SYMBOL(name) __asm__("\"" name "\"")
#endif
