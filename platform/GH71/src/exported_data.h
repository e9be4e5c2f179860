// Where the data the library exports under names that are not C++ identifiers lives.
#pragma once

// GCC's AddressSanitizer gives each global it guards an indicator symbol named after the
// global, which for a quoted name ("$ACCESS:ACC") its assembler rejects. It guards no global
// placed in a section of the program's choosing, so the exported data goes in one.
#define GH71_EXPORTED_DATA [[gnu::section(".data.gh71_exported")]]
