// The administration stand-in on Windows, started by the runtime: it reads its fields from its
// whole command line, so quotes, backslashes, tabs and runs of blanks in them arrive as the
// menu wrote them, where the C runtime's argv would have taken them apart.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "qx/utf8.h"

namespace {

using ::testing::ElementsAre;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The stand-in is built beside the tests; the runtime wants the folder as Windows names it.
std::string ThisFolder() {
  wchar_t exe[MAX_PATH];
  exe[GetModuleFileNameW(nullptr, exe, MAX_PATH) % MAX_PATH] = L'\0';
  std::wstring folder(exe);
  folder.resize(folder.find_last_of(L"\\/"));
  std::string utf8(folder.size() * 3, '\0');
  utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(
      CP_UTF8, 0, folder.c_str(), static_cast<int>(folder.size()), utf8.data(),
      static_cast<int>(utf8.size()), nullptr, nullptr)));
  return utf8;
}

TEST(RvjelOnWindows, TheFieldsArriveAsTheMenuWroteThem) {
  struct Case {
    std::string line;  // UTF-8
    std::string reported;
  };
  const Case cases[] = {
      {"RvJEL.exe bob\",pa\"ss,1,G01,A  B\tC",
       "RvJEL.exe user=bob\" step=1 group=G01 company=A  B\tC password=given"},
      {"RvJEL.exe \"p w\",a\\\"b,1,G01,ACME",
       "RvJEL.exe user=\"p w\" step=1 group=G01 company=ACME password=given"},
      {"RvJEL.exe José,,2,ADM,Núñez", "RvJEL.exe user=José step=2 group=ADM company=Núñez password=empty"},
  };
  const std::string record = ::testing::TempDir() + "rvjel_windows_record";
  ASSERT_EQ(_putenv_s("QX_RVJEL_RECORD", record.c_str()), 0);
  qx::runtime::SetProgramFolder(ThisFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::remove(record.c_str());
    qx::journal::Recorder journal;
    ASSERT_TRUE(qx::runtime::RunProgram(qx::FromUtf8(c.line)));
    for (int waited = 0; journal.LinesStartingWith("program ended").empty() && waited < 200; ++waited) {
      Sleep(50);
    }
    EXPECT_THAT(journal.LinesStartingWith("program ended"),
                ElementsAre("program ended program=RvJEL.exe status=0"));
    EXPECT_THAT(Lines(record), ElementsAre(c.reported));
  }
  qx::runtime::SetProgramFolder("");
  _putenv_s("QX_RVJEL_RECORD", "");
  std::remove(record.c_str());
}

}  // namespace
