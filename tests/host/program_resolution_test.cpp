// The administration program as the host runs it. Which one, seen as a person sees it: a copy
// of the host in a folder of its own, whose RvJEL.exe is there, missing, not executable or a
// folder, with PATH pointing elsewhere, holding an empty entry or ".", or unset, and a stray
// RvJEL.exe in the current folder that must never run; each case says what ran (the program
// log) and what the status line told the user. And what it gets: the user as typed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using qx::testing::Outcome;
using qx::testing::ReadFile;

// A program that says which copy it is in the program log.
void PlaceStray(const fs::path& folder, const std::string& who) {
  const fs::path program = folder / "RvJEL.exe";
  std::ofstream(program) << "#!/bin/sh\necho " << who << " ran\n";
  fs::permissions(program, fs::perms::owner_all);
}

// Restores PATH and the current folder however the test ends.
class PathAndFolder {
 public:
  PathAndFolder() : folder_(fs::current_path()) {
    if (const char* path = std::getenv("PATH")) path_ = path;
  }
  ~PathAndFolder() {
    if (path_) {
      ::setenv("PATH", path_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    fs::current_path(folder_);
  }

 private:
  fs::path folder_;
  std::optional<std::string> path_;
};

TEST(HostPrograms, TheHostsFolderThenAbsolutePathEntriesAndTheUserIsToldWhenNoneStarts) {
  const fs::path root = fs::path(::testing::TempDir()) / ("qxdrm-programs-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path bin = root / "bin", other = root / "other", here = root / "here";
  for (const fs::path& folder : {bin, other, here}) fs::create_directories(folder);
  // The host finds the module at ../lib from its own folder, and its programs beside itself.
  fs::copy_file(QXDRM_HOST, bin / "qxdrm-host");
  fs::create_directory_symlink(fs::path(QXDRM_HOST).parent_path().parent_path() / "lib", root / "lib");
  PlaceStray(other, "other");
  PlaceStray(here, "stray");
  enum class Bundled { kStandIn, kMissing, kNotExecutable, kFolder };
  struct Case {
    const char* what;
    Bundled bundled;
    std::optional<std::string> path;  // PATH's value; nothing: unset
    std::string ran;                  // what the program log holds; empty: nothing ran
    std::string status;               // what the status line comes to say
  };
  const std::string b = (bin / "RvJEL.exe").string();
  const std::string not_found =
      "No se pudo iniciar RvJEL.exe: no está en la carpeta del programa ni en el PATH";
  // The status names the file that ran: another of the name may run from PATH.
  const std::string ended_bundled = "RvJEL.exe terminó con 0 (" + b + ")";
  const std::string ended_other = "RvJEL.exe terminó con 0 (" + (other / "RvJEL.exe").string() + ")";
  const Case cases[] = {
      {"the host's own", Bundled::kStandIn, other.string(), "RvJEL.exe user=demo ", ended_bundled},
      {"missing, another on PATH", Bundled::kMissing, other.string(), "other ran\n", ended_other},
      {"missing, none on PATH", Bundled::kMissing, "/nonexistent", "", not_found},
      {"not executable", Bundled::kNotExecutable, "/nonexistent", "",
       "No se pudo iniciar RvJEL.exe: " + b + " no es ejecutable"},
      {"not executable, another on PATH", Bundled::kNotExecutable, other.string(), "other ran\n", ended_other},
      {"a folder", Bundled::kFolder, "/nonexistent", "", "No se pudo iniciar RvJEL.exe: " + b + " es una carpeta"},
      {"an empty PATH entry", Bundled::kMissing, ":/nonexistent:", "", not_found},
      {"\".\" on PATH", Bundled::kMissing, ".:/nonexistent", "", not_found},
      {"PATH unset", Bundled::kMissing, std::nullopt, "", not_found},
      {"PATH unset, the host's own", Bundled::kStandIn, std::nullopt, "RvJEL.exe user=demo ", ended_bundled},
  };
  const PathAndFolder restore;
  fs::current_path(here);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(bin / "RvJEL.exe");
    if (c.bundled == Bundled::kStandIn || c.bundled == Bundled::kNotExecutable) {
      fs::copy_file(QXDRM_RVJEL, bin / "RvJEL.exe");
    }
    if (c.bundled == Bundled::kNotExecutable) {
      fs::permissions(bin / "RvJEL.exe", fs::perms::owner_read | fs::perms::owner_write);
    }
    if (c.bundled == Bundled::kFolder) fs::create_directory(bin / "RvJEL.exe");
    if (c.path) {
      ::setenv("PATH", c.path->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    // The script holds only when the status line comes to say c.status.
    const fs::path script = root / "admin.qxs", log = root / "programs.log", journal = root / "journal";
    std::ofstream(script) << "wait window Facturacion\n"
                             "click ?BUTTON7\n"
                             "double-click ?LIST1 \"Modulo de Administracion\"\n"
                             "expect status \"" << c.status << "\"\n";
    fs::remove(log);
    fs::remove(journal);
    const Outcome outcome = qx::testing::RunProgram(
        {(bin / "qxdrm-host").string(), "--script", script.string(), "--program-log", log.string(),
         "--journal", journal.string()},
        std::chrono::seconds(60));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    const std::string ran = fs::exists(log) ? ReadFile(log.string()) : "";
    if (c.ran.empty()) {
      EXPECT_EQ(ran, "");
      EXPECT_NE(ReadFile(journal.string()).find("runtime error run program=RvJEL.exe: "),
                std::string::npos);
    } else {
      EXPECT_EQ(ran.substr(0, c.ran.size()), c.ran);
      // The journal names the file too, and nothing of the line after the name.
      const std::string path = c.status.substr(c.status.find('(') + 1, c.status.size() - c.status.find('(') - 2);
      EXPECT_NE(ReadFile(journal.string()).find("program started program=RvJEL.exe path=" + path + "\n"),
                std::string::npos)
          << ReadFile(journal.string());
    }
    EXPECT_EQ(ran.find("stray"), std::string::npos) << "the current folder's program ran";
  }
  fs::remove_all(root);
}

// The signed-in user as typed after --user reaches the host's own administration program
// whole: what a shell or the C runtime's splitting would act on stays in the field.
TEST(HostPrograms, TheProgramGetsTheUserAsTyped) {
  const fs::path root = fs::path(::testing::TempDir()) / ("qxdrm-user-" + std::to_string(getpid()));
  fs::create_directories(root);
  const fs::path script = root / "admin.qxs", log = root / "programs.log";
  std::ofstream(script) << "wait window Facturacion\n"
                           "click ?BUTTON7\n"
                           "double-click ?LIST1 \"Modulo de Administracion\"\n"
                           "expect status \"RvJEL.exe terminó con 0\"\n";
  for (const std::string user : {"bob\"", "a\\\"b", "'q'", "x;y|z", "`id`", "$(id)", "Jos\xC3\xA9"}) {
    SCOPED_TRACE(user);
    fs::remove(log);
    const Outcome outcome = qx::testing::RunProgram(
        {QXDRM_HOST, "--script", script.string(), "--program-log", log.string(), "--user", user},
        std::chrono::seconds(60));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    EXPECT_EQ(ReadFile(log.string()), "RvJEL.exe user=" + user + " step=  group=G1 company= password=empty\n");
  }
  fs::remove_all(root);
}

}  // namespace
