// Windows calls DllMain with each of its notifications: the library is loaded (1) or
// unloaded (0), a thread of the process starts (2) or ends (3). Every one goes to the entry
// point as the loader gave it, with the module instance handle.
#include <windows.h>

#include "qxdrm/module/entry_point.h"
#include "qxdrm/module/module_objects.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD code, LPVOID reserved) {
  using qxdrm::module::Descriptor;
  if (code == DLL_PROCESS_ATTACH) Descriptor().instance = instance;
  return qxdrm::module::EntryPoint(instance, code, reserved) != 0 ? TRUE : FALSE;
}
