// Running an external program on Windows: CreateProcess with the command line exactly as the
// caller made it (less the blanks that pad it), never through a shell; the program reads its
// fields from its whole command line. Standard input from NUL, output and errors appended to
// the host's program log, no console of ours, no handle of ours but those. A watcher waits for
// the program to end, so that the caller never waits.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "journal/core_journal.h"
#include "program_start.h"
#include "qx/runtime/program.h"
#include "qx/utf16.h"
#include "qx/utf8.h"

namespace qx::runtime {
namespace {

bool IsAbsolute(const std::wstring& folder) {
  return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
         (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The program's full path: a name with a folder in it only when that is absolute; a bare name
// in the host's program folder, then in the absolute folders of PATH, never in the current
// folder (which CreateProcess would search first). ".exe" is added to a name without it.
std::wstring Locate(std::wstring name, const std::wstring& folder) {
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return IsAbsolute(name) && IsFile(name) ? name : L"";
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  std::vector<std::wstring> folders;
  if (!folder.empty()) folders.push_back(folder);
  std::wstring path(32767, L'\0');
  const DWORD n = GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size()));
  path.resize(n < path.size() ? n : 0);
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find(L';', at), path.size());
    folders.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  for (std::wstring& f : folders) {
    if (!IsAbsolute(f)) continue;  // "", "." or "bin" would mean the current folder
    if (f.back() != L'\\' && f.back() != L'/') f += L'\\';
    if (IsFile(f + name)) return f + name;
  }
  return {};
}

// A file handle that a child may inherit, closed when it goes.
class InheritedHandle {
 public:
  InheritedHandle(const wchar_t* path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_ = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~InheritedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The child inherits the handles named here and no other.
class InheritOnly {
 public:
  explicit InheritOnly(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    ok_ = InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
          UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                    handles_.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  ~InheritOnly() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  InheritOnly(const InheritOnly&) = delete;
  InheritOnly& operator=(const InheritOnly&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return ok_ ? list_ : nullptr; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ok_ = false;
};

std::error_code SystemError(DWORD error) { return {static_cast<int>(error), std::system_category()}; }

void Watch(HANDLE process, const std::string& name, const std::string& path, std::int32_t starter) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  detail::ProgramEnd end;
  if (GetExitCodeProcess(process, &code)) end.status = code;
  CloseHandle(process);
  detail::ReportProgramEnded(name, path, starter, end);
}

}  // namespace

std::optional<detail::ProgramReason> detail::StartProgram(ProgramStart& start,
                                                          const std::function<void()>& started) {
  const std::wstring program = Locate(qx::WideFromUtf8(start.name), qx::WideFromUtf8(start.folder));
  if (program.empty()) return NotFound(true);

  // The line itself, as far as the C string a program gets, less the blanks that pad it.
  std::string_view line = start.command_line.substr(0, start.command_line.find('\0'));
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  std::wstring mutable_line = qx::WideFromUtf8(ToUtf8(line));

  const InheritedHandle input(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const std::wstring log_path = start.log.empty() ? L"NUL" : qx::WideFromUtf8(start.log);
  const InheritedHandle output(log_path.c_str(), FILE_APPEND_DATA, OPEN_ALWAYS);
  if (!input.valid() || !output.valid()) {
    return CannotOpenLog(start.log.empty() ? std::string("NUL") : start.log,
                         SystemError(GetLastError()));
  }
  const InheritOnly inherit({input.get(), output.get()});
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = output.get();
  startup.lpAttributeList = inherit.get();
  PROCESS_INFORMATION process{};
  // No console of ours: the program never shares the host's terminal.
  const DWORD flags = DETACHED_PROCESS | (inherit.get() != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0);
  if (!CreateProcessW(program.c_str(), mutable_line.data(), nullptr, nullptr, TRUE, flags,
                      nullptr, nullptr, &startup.StartupInfo, &process)) {
    return SystemRefused({}, SystemError(GetLastError()));
  }
  CloseHandle(process.hThread);
  start.path = qx::Utf8FromWide(program);
  started();
  try {
    std::thread(Watch, process.hProcess, start.name, start.path, start.starter).detach();
  } catch (const std::system_error& error) {
    CloseHandle(process.hProcess);
    RecordError("run program=" + start.name + ": started, but cannot be watched: " + error.what());
  }
  return std::nullopt;
}

}  // namespace qx::runtime
