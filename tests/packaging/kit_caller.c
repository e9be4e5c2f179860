// A caller of the installed kit in C, compiled by the install test with pkg-config's flags
// alone: the module loaded by its path, its entry points found by the header's names and
// called through the header's types.
#include <dlfcn.h>
#include <stdio.h>

#include "qxdrm/module/exports.h"

int main(int argc, char** argv) {
  void* module = argc == 2 ? dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) : NULL;
  if (module == NULL) return fprintf(stderr, "kit_caller: %s\n", argc == 2 ? dlerror() : "usage: kit_caller MODULE"), 1;
  QxdrmInitFunction init;
  QxdrmKillFunction kill;
  QxdrmTreeAppFunction tree_app;
  *(void**)&init = dlsym(module, QXDRM_INIT_SYMBOL);
  *(void**)&kill = dlsym(module, QXDRM_KILL_SYMBOL);
  *(void**)&tree_app = dlsym(module, QXDRM_TREEAPP_SYMBOL);
  if (init == NULL || kill == NULL || tree_app == NULL) return fputs("kit_caller: an entry point is missing\n", stderr), 1;
  init(NULL, NULL);
  kill();
  printf("%s %s: called\n", QXDRM_INIT_SYMBOL, QXDRM_KILL_SYMBOL);
  return dlclose(module);
}
