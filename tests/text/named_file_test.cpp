// Files opened by the UTF-8 name a person gave: a name the ANSI code page lacks opens that very
// file on Windows too; a file that is not there, or a folder, is refused by name.
#include "qx/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, named as a person's might be; the test's name and the process id
// keep the tests run at once, and other builds' runs, out of each other's folders.
class NamedFile : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = static_cast<int>(getpid());
#endif
    const std::string own = std::string("-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                            "-" + std::to_string(process);
    folder_ = fs::temp_directory_path() / fs::path(std::u8string(u8"qx-named-file-Begoña") +
                                                   std::u8string(own.begin(), own.end()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The name as UTF-8 bytes, as the host holds an option's value.
  std::string Name(const char8_t* leaf) const {
    const std::u8string name = (folder_ / fs::path(leaf)).u8string();
    return std::string(name.begin(), name.end());
  }
  fs::path folder_;
};

TEST_F(NamedFile, WritesAndReadsUnderItsOwnName) {
  const std::string name = Name(u8"perfil-Łódź-ñ.toml");
  std::FILE* file = qx::OpenNamedFile(name, "wb");
  ASSERT_NE(file, nullptr) << name;
  std::fputs("[user]\n", file);
  std::fclose(file);
  // The system sees the file under that name, and only that one.
  EXPECT_TRUE(fs::exists(folder_ / fs::path(u8"perfil-Łódź-ñ.toml")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  std::string error;
  EXPECT_EQ(qx::ReadNamedFile(name, error), "[user]\n") << error;
}

TEST_F(NamedFile, RefusesWhatCannotBeReadByName) {
  struct Case {
    std::string name;
    std::string error;
  };
  const Case cases[] = {
      {Name(u8"ausente-Ł.qxs"), "cannot open '" + Name(u8"ausente-Ł.qxs") + "': "},
      {Name(u8""), "cannot "},  // the folder: opens nowhere, or opens and cannot be read
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(qx::ReadNamedFile(c.name, error), std::nullopt) << c.name;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
  }
}

TEST_F(NamedFile, TakesADescriptorUnderItsOwnName) {
  const std::string name = Name(u8"diario-Ż.log");
#ifdef _WIN32
  const int fd = qx::OpenNamedDescriptor(name, _O_WRONLY | _O_CREAT, _S_IREAD | _S_IWRITE);
#else
  const int fd = qx::OpenNamedDescriptor(name, O_WRONLY | O_CREAT, 0600);
#endif
  ASSERT_GE(fd, 0) << name;
  close(fd);
  EXPECT_TRUE(fs::exists(folder_ / fs::path(u8"diario-Ż.log")));
}

// A name from the environment arrives whole, as UTF-8 (Windows keeps it in UTF-16).
TEST(NamedInEnvironment, ReadsTheNameAsUtf8) {
#ifdef _WIN32
  ASSERT_EQ(_wputenv_s(L"QX_NAMED_FILE_TEST", L"C:\\Begoña\\diario-Ł-\U0001F600.log"), 0);
#else
  ASSERT_EQ(setenv("QX_NAMED_FILE_TEST", "C:\\Begoña\\diario-Ł-\U0001F600.log", 1), 0);
#endif
  EXPECT_EQ(qx::NamedInEnvironment("QX_NAMED_FILE_TEST"), "C:\\Begoña\\diario-Ł-\U0001F600.log");
  EXPECT_EQ(qx::NamedInEnvironment("QX_NAMED_FILE_TEST_UNSET"), std::nullopt);
}

}  // namespace
