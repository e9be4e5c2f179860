// The host library's exported entry points.
#pragma once

#include "gh71/classes.h"
#include "qx/runtime/symbol.h"

extern "C" {
void Gh71Init(gh71::ErrorClass* errors, gh71::INIClass* settings) QX_SYMBOL("GH71:INIT");
void Gh71Kill() QX_SYMBOL("GH71:KILL");
}
