// The runtime's own presenter on Windows, for a process that installs no front end of its
// own (a caller of Qxdrm.dll other than qxdrm-host.exe): the native windows, run on a thread
// of their own for as long as the process lives. The runtime loads this library (as
// qx_presenter.dll, beside it) on the first window and calls QxStartPresenter.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>

#include "qx/front_end/presenter_thread.h"

#include "qx/win32/native_presenter.h"
#include "qx/win32/wide.h"

namespace {

// This library's folder: the icons the definitions name are installed beside it.
std::string OwnFolder() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnFolder), &self);
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder(path, n < MAX_PATH ? n : 0);
  folder.resize(std::min(folder.size(), folder.find_last_of(L"\\/")));
  return qx::win32::ToUtf8(folder);
}

// Nothing of a host's: no keys of its own, no status line, never finished.
class ProcessSession : public qx::win32::Session {
 public:
  void Update() override {}
  bool Finished() const override { return false; }
  bool TakeFunctionKey(int /*number*/) override { return false; }
};

}  // namespace

// Starts the windows' thread and returns once the presenter is installed: 1, or 0 when the
// thread could not be started.
extern "C" __declspec(dllexport) int QxStartPresenter() {
  return qx::front_end::StartPresenterThread([](const std::function<void()>& installed) {
    // The windows live on this thread, made here; the runtime's calls come from any thread.
    qx::win32::NativePresenter presenter(OwnFolder());
    installed();
    ProcessSession session;
    presenter.Run(session);
  }) ? 1 : 0;
}
