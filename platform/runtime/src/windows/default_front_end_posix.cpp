// The terminal for a process that installs no front end on Linux, when its standard input and
// output are one: the terminal front end's library beside the runtime, loaded on the first
// window and kept (the runtime itself links no ncurses).
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "default_front_end.h"

namespace qx::runtime::detail {
namespace {

// The runtime's own folder: the presenter library is installed beside it.
std::string RuntimeFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&RuntimeFolder), &info) == 0 || info.dli_fname == nullptr) {
    return "";
  }
  const std::string path = info.dli_fname;
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

const char* InstallSystemFrontEnd() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    return "standard input and output are not a terminal";
  }
  const std::string path = RuntimeFolder() + "/libqx_terminal_presenter.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return "libqx_terminal_presenter.so, beside libqx_runtime.so, cannot be loaded";
  using Start = int (*)();
  const auto start = reinterpret_cast<Start>(dlsym(library, "QxStartPresenter"));
  if (start == nullptr) return "libqx_terminal_presenter.so has no QxStartPresenter";
  // Kept loaded: the terminal's thread lives as long as the process.
  return start() != 0 ? "" : "the terminal's thread could not be started";
}

}  // namespace qx::runtime::detail
