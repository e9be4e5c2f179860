// Exported names that are not C++ identifiers ("QXDRM:INIT", "$ACCESS:ACC",
// "THR$GetInstance") are given to a declaration with an asm label. GCC writes the label into
// its assembly as it stands, so the name must be quoted for the assembler; clang writes the
// object file itself and would keep the quotes as part of the name.
//
// On Windows the C++ name is the symbol, and each library's module-definition file exports it
// under the real name and imports it by that name through the import library (see
// cmake/windows_exports.cmake): a quoted label would not survive GCC's indirection for data
// that lives in another DLL.
#pragma once

#if defined(_WIN32)
#define QX_SYMBOL(name)
#elif defined(__clang__)
#define QX_SYMBOL(name) __asm__(name)
#else
#define QX_SYMBOL(name) __asm__("\"" name "\"")
#endif

// Marks what a library built with hidden visibility exports. On Windows the module-definition
// file says what is exported instead.
#if defined(_WIN32)
#define QX_EXPORTED
#else
#define QX_EXPORTED __attribute__((visibility("default")))
#endif
