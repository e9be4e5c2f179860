/* A caller of Qxdrm.dll that links none of the platform and lets the module go again: loaded
   by its path, INIT on a thread of the caller's own that ends only after the module is freed,
   KILL on the main thread, FreeLibrary, then that thread's end and the process's. Every step
   that fails is said and ends it with 1; a library gone while a thread still needed its code
   ends it with a fault instead of 0. Usage: unload_caller PATH-TO-QXDRM.DLL */
#include <windows.h>
#include <stdio.h>

typedef void (*InitFunction)(void*, void*);
typedef void (*KillFunction)(void);

static InitFunction init;
static HANDLE ready, go;

static DWORD WINAPI InitThenWait(LPVOID unused) {
  (void)unused;
  init(NULL, NULL); /* this thread's file managers, instances of GH71's variables, are wired */
  SetEvent(ready);
  WaitForSingleObject(go, INFINITE);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return fputs("usage: unload_caller PATH-TO-QXDRM.DLL\n", stderr), 1;
  HMODULE module = LoadLibraryExW(argv[1], NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == NULL) return fprintf(stderr, "unload_caller: cannot load %ls: error %lu\n", argv[1], GetLastError()), 1;
  KillFunction kill;
  init = (InitFunction)(void (*)(void))GetProcAddress(module, "QXDRM:INIT");
  kill = (KillFunction)(void (*)(void))GetProcAddress(module, "QXDRM:KILL");
  if (init == NULL || kill == NULL) return fputs("unload_caller: an entry point is missing\n", stderr), 1;
  ready = CreateEventW(NULL, TRUE, FALSE, NULL);
  go = CreateEventW(NULL, TRUE, FALSE, NULL);
  HANDLE thread = CreateThread(NULL, 0, InitThenWait, NULL, 0, NULL);
  if (thread == NULL || WaitForSingleObject(ready, 60000) != WAIT_OBJECT_0) return fputs("unload_caller: INIT did not return\n", stderr), 1;
  kill();
  if (!FreeLibrary(module)) return fprintf(stderr, "unload_caller: FreeLibrary: error %lu\n", GetLastError()), 1;
  SetEvent(go);
  if (WaitForSingleObject(thread, 60000) != WAIT_OBJECT_0) return fputs("unload_caller: the thread did not end\n", stderr), 1;
  puts("unload_caller: freed, and the thread ended");
  return 0;
}
