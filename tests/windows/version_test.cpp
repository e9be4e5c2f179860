// The version resources of Qxdrm.dll and qxdrm-host.exe, read as Windows reads them for a
// file's properties: the project's version in the fixed part and in the strings.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by Read: the numbers and the type come from the resource's fixed block, the strings from
// its string table, so a test can catch the two disagreeing.
struct Version {
  std::wstring product;   // ProductVersion, "0.1"
  std::wstring file;      // FileVersion
  std::wstring original;  // OriginalFilename
  DWORD major = 0, minor = 0;
  DWORD type = 0;
};

// Cuts the running program's path just after its last separator, which stays, so a bare file name
// can be appended: C:\t\a.exe gives C:\t\.
std::wstring Folder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring exe(path, n);
  return exe.substr(0, exe.find_last_of(L"\\/") + 1);
}

// Looks only in the string block for US English in Unicode (040904B0). A name absent there gives
// an empty string, which then fails the test's comparison.
std::wstring Value(std::vector<char>& data, const wchar_t* name) {
  void* value = nullptr;
  UINT size = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(data.data(), key.c_str(), &value, &size) || size == 0) return L"";
  // The size counts characters with the closing null, so "0.1" comes back as 4 and 3 are kept.
  return std::wstring(static_cast<const wchar_t*>(value), size - 1);
}

// False means no version resource or no complete fixed block; a missing string does not fail the
// read but leaves its field empty.
bool Read(const std::wstring& file, Version& version) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  if (size == 0) return false;
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return false;
  void* fixed = nullptr;
  UINT fixed_size = 0;
  // The query hands back a pointer into data, not a copy, so data must live until the fields are
  // taken.
  if (!VerQueryValueW(data.data(), L"\\", &fixed, &fixed_size) || fixed_size < sizeof(VS_FIXEDFILEINFO)) return false;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  // One 32-bit value packs both numbers, major in the high half: 0x00000001 is version 0.1.
  version.major = HIWORD(info->dwProductVersionMS);
  version.minor = LOWORD(info->dwProductVersionMS);
  version.type = info->dwFileType;
  version.product = Value(data, L"ProductVersion");
  version.file = Value(data, L"FileVersion");
  version.original = Value(data, L"OriginalFilename");
  return true;
}

TEST(VersionResource, TheModuleAndTheHostCarryTheProjectsVersion) {
  struct Case {
    const wchar_t* file;
    DWORD type;
  };
  for (const Case& c : {Case{L"Qxdrm.dll", VFT_DLL}, Case{L"qxdrm-host.exe", VFT_APP}}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
    Version version;
    ASSERT_TRUE(Read(Folder() + c.file, version)) << "no version resource, error " << GetLastError();
    // The empty wide literal joins the narrow macro text and makes the whole literal wide.
    EXPECT_EQ(version.product, L"" QXDRM_VERSION);
    EXPECT_EQ(version.file, L"" QXDRM_VERSION);
    EXPECT_EQ(version.original, c.file);
    EXPECT_EQ(version.major, QXDRM_VERSION_MAJOR);
    EXPECT_EQ(version.minor, QXDRM_VERSION_MINOR);
    EXPECT_EQ(version.type, c.type);
  }
}

}  // namespace
