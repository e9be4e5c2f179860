/* The smallest host: loads the billing module by path, calls QXDRM:INIT, shows the menu with
   QXDRM:TREEAPP until it is closed, calls QXDRM:KILL. Usage: minimal_host PATH-TO-MODULE */
#include <stdio.h>
#ifdef _WIN32
#include <windows.h>
#define Find(library, name) ((void*)GetProcAddress(library, name))
int wmain(int argc, wchar_t** argv) {
  /* The DLLs the module needs are looked for in its own folder, not in this program's. */
  HMODULE library = argc == 2 ? LoadLibraryExW(argv[1], NULL, LOAD_WITH_ALTERED_SEARCH_PATH) : NULL;
  if (argc == 2 && library == NULL) return fprintf(stderr, "minimal_host: cannot load %ls: error %lu\n", argv[1], GetLastError()), 1;
#else
#include <dlfcn.h>
#define Find(library, name) dlsym(library, name)
int main(int argc, char** argv) {
  void* library = argc == 2 ? dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) : NULL;
  if (argc == 2 && library == NULL) return fprintf(stderr, "minimal_host: %s\n", dlerror()), 1;
#endif
  void (*init)(void*, void*), (*tree_app)(void), (*kill)(void);
  if (argc != 2) return fputs("usage: minimal_host PATH-TO-MODULE\n", stderr), 2;
  *(void**)&init = Find(library, "QXDRM:INIT");
  *(void**)&tree_app = Find(library, "QXDRM:TREEAPP");
  *(void**)&kill = Find(library, "QXDRM:KILL");
  if (!init || !tree_app || !kill) return fputs("minimal_host: an entry point is missing\n", stderr), 1;
  init(NULL, NULL); /* no error handler or settings of our own: the module uses its own */
  tree_app();       /* the runtime shows the menu; this returns when the person closes it */
  kill();
  puts("minimal_host: the menu was closed");
  return 0;
}
