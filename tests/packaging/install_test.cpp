// What a user and a host developer get: the build installed with `cmake --install` into a
// scratch prefix (then moved, so that nothing in it may point back), and the Debian package
// CPack makes, unpacked with dpkg-deb -x. From each: the host's version, its listing, the
// example scripts, the administration program beside the host, a missing module named where
// it was looked for, and the example host (also run in a terminal) and a C++ caller built
// against the kit.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qx::testing::Outcome;
using qx::testing::ReadFile;

constexpr const char* kPackageName = "qxdrm_" QXDRM_VERSION "_amd64.deb";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Sets an environment variable for as long as it lives (the programs run inherit it).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs a program in `folder`, which becomes the current folder for its run.
Outcome RunIn(const fs::path& folder, const std::vector<std::string>& arguments,
              std::chrono::milliseconds timeout = 60s) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  Outcome outcome = qx::testing::RunProgram(arguments, timeout);
  fs::current_path(before);
  return outcome;
}

struct Trees {
  fs::path scratch;
  fs::path installed;  // the prefix cmake --install filled, moved elsewhere
  fs::path unpacked;   // the package's /usr, unpacked
  fs::path package;
  std::string fault;   // what went wrong making them; every test fails with it
};

Trees MakeTrees() {
  Trees t;
  t.scratch = fs::path(::testing::TempDir()) / ("qxdrm-install-" + std::to_string(getpid()));
  fs::remove_all(t.scratch);
  fs::create_directories(t.scratch);
  const fs::path first = t.scratch / "prefix-first";
  t.installed = t.scratch / "prefix";
  const Outcome install = qx::testing::RunProgram(
      {"cmake", "--install", QXDRM_BUILD_DIR, "--prefix", first.string()}, 120s);
  if (install.exit_code != 0) return t.fault = "cmake --install: " + install.output, t;
  fs::rename(first, t.installed);
  const fs::path packages = t.scratch / "packages";
  const Outcome cpack = RunIn(t.scratch, {"cpack", "-G", "DEB", "--config", QXDRM_BUILD_DIR "/CPackConfig.cmake",
                                          "-B", packages.string()},
                              180s);
  t.package = packages / kPackageName;
  if (cpack.exit_code != 0 || !fs::exists(t.package)) return t.fault = "cpack: " + cpack.output, t;
  const Outcome unpack = qx::testing::RunProgram({"dpkg-deb", "-x", t.package.string(), (t.scratch / "deb").string()});
  if (unpack.exit_code != 0) return t.fault = "dpkg-deb -x: " + unpack.output, t;
  t.unpacked = t.scratch / "deb" / "usr";
  return t;
}

// The scratch folder goes when the test program ends.
struct ScratchFolder {
  Trees trees = MakeTrees();
  ~ScratchFolder() { fs::remove_all(trees.scratch); }
};

const Trees& TheTrees() {
  static const ScratchFolder folder;
  return folder.trees;
}

class InstalledTree : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ASSERT_EQ(TheTrees().fault, ""); }
  static fs::path Root() {
    return std::string(GetParam()) == "installed" ? TheTrees().installed : TheTrees().unpacked;
  }
  static std::string Host() { return (Root() / "bin" / "qxdrm-host").string(); }
  static fs::path Examples() { return Root() / "share" / "doc" / "qxdrm" / "examples"; }
  // A folder of the test's own for this tree, made empty.
  static fs::path Work(const std::string& name) {
    const fs::path folder = TheTrees().scratch / "work" / GetParam() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
  }
};

TEST_P(InstalledTree, ReportsTheProjectsVersion) {
  const Outcome version = qx::testing::RunProgram({Host(), "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, "qxdrm-host " QXDRM_VERSION "\n");
}

TEST_P(InstalledTree, ListsTheMenusThirtyEightEntries) {
  const Outcome listing = qx::testing::RunProgram({Host(), "--list-menu"});
  ASSERT_EQ(listing.exit_code, 0) << listing.output;
  EXPECT_EQ(std::count(listing.output.begin(), listing.output.end(), '\n'), 38) << listing.output;
  EXPECT_TRUE(Contains(listing.output, "\tLiquidación\n")) << listing.output;
}

// Every example script as the installed examples' README runs it (with the profile it is
// written for), from the installed documentation's folder.
TEST_P(InstalledTree, RunsTheExampleScriptsAsTheirReadmeDoes) {
  const fs::path work = Work("scripts");
  const std::string readme = ReadFile((Examples() / "scripts" / "README.md").string());
  const std::regex command(R"(\| `qxdrm-host (--script examples/scripts/[^`]+)` \|)");
  int scripts = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), command); it != std::sregex_iterator(); ++it) {
    ++scripts;
    std::vector<std::string> arguments = {Host()};
    std::istringstream words((*it)[1].str());
    for (std::string word; words >> word;) arguments.push_back(word);
    arguments.insert(arguments.end(), {"--program-log", (work / "programs.log").string()});
    const Outcome run = RunIn(Examples().parent_path(), arguments);
    EXPECT_EQ(run.exit_code, 0) << (*it)[1].str() << "\n" << run.output;
  }
  EXPECT_GE(scripts, 8) << readme;
}

// The administration entry runs the RvJEL.exe beside the host, with nothing on PATH and the
// current folder elsewhere.
TEST_P(InstalledTree, RunsTheAdministrationProgramBesideTheHost) {
  const fs::path work = Work("admin");
  const fs::path script = work / "admin.qxs", log = work / "programs.log";
  std::ofstream(script) << "wait window Facturacion\n"
                           "click ?BUTTON7\n"
                           "double-click ?LIST1 \"Modulo de Administracion\"\n"
                           "expect status \"RvJEL.exe terminó con 0\"\n";
  const ScopedVariable path("PATH", "/nonexistent");
  const Outcome run = RunIn(work, {Host(), "--script", script.string(), "--program-log", log.string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadFile(log.string()).rfind("RvJEL.exe user=demo ", 0), 0u) << ReadFile(log.string());
}

// Without its module the host says where it looked, and runs nothing.
TEST_P(InstalledTree, NamesWhereItLookedForAMissingModule) {
  const fs::path module = Root() / "lib" / "qxdrm" / "libQxdrm.so", aside = Root() / "libQxdrm.so.aside";
  fs::rename(module, aside);
  const fs::path script = Work("missing") / "wait.qxs";
  std::ofstream(script) << "wait window Facturacion\n";
  const Outcome run = qx::testing::RunProgram({Host(), "--script", script.string()});
  fs::rename(aside, module);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  const std::string root = fs::weakly_canonical(Root()).string();
  EXPECT_TRUE(Contains(run.output, "cannot find libQxdrm.so: looked for " + root + "/lib/qxdrm/libQxdrm.so and " +
                                       root + "/lib/libQxdrm.so"))
      << run.output;
}

TEST_P(InstalledTree, HoldsTheManualPagesAndTheCompletion) {
  for (const char* file : {"share/man/man1/qxdrm-host.1.gz", "share/man/man1/RvJEL.exe.1.gz",
                           "share/bash-completion/completions/qxdrm-host", "share/doc/qxdrm/copyright",
                           "share/doc/qxdrm/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(Root() / file)) << file;
  }
  const Outcome page = qx::testing::RunProgram(
      {"man", "-P", "cat", "-l", (Root() / "share/man/man1/qxdrm-host.1.gz").string()}, 30s, {"MANWIDTH=80"});
  EXPECT_EQ(page.exit_code, 0) << page.output;
  EXPECT_TRUE(Contains(page.output, "--list-menu")) << page.output;
}

// The example host, from the installed examples, built against the tree with
// find_package(Qxdrm) in `build`: the kit, not the build tree, is what it found.
void BuildExampleHost(const fs::path& examples, const fs::path& root, const fs::path& build) {
  const Outcome configured = qx::testing::RunProgram(
      {"cmake", "-S", (examples / "host").string(), "-B", build.string(), "-G", "Ninja",
       "-DCMAKE_PREFIX_PATH=" + root.string()},
      120s);
  ASSERT_EQ(configured.exit_code, 0) << configured.output;
  EXPECT_TRUE(Contains(ReadFile((build / "CMakeCache.txt").string()),
                       "Qxdrm_DIR:PATH=" + root.string() + "/" QXDRM_ARCHDIR "/cmake/Qxdrm\n"));
  const Outcome built = qx::testing::RunProgram({"cmake", "--build", build.string()}, 120s);
  ASSERT_EQ(built.exit_code, 0) << built.output;
}

TEST_P(InstalledTree, BuildsTheExampleHostWithFindPackage) {
  const fs::path build = Work("example-host");
  ASSERT_NO_FATAL_FAILURE(BuildExampleHost(Examples(), Root(), build));
  const std::string host = (build / "minimal_host").string();
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string says;
  };
  const Case cases[] = {
      {{host}, 2, "usage: minimal_host PATH-TO-MODULE"},
      {{host, (Root() / "lib/qxdrm/expandir.ico").string()}, 1, "expandir.ico"},
  };
  for (const Case& c : cases) {
    const Outcome run = qx::testing::RunProgram(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_TRUE(Contains(run.output, c.says)) << run.output;
  }
}

// The example host, built against the tree, in a terminal (tmux): the runtime's own front end
// comes with the tree, so the menu is drawn there, a search runs an entry, Esc closes it and
// TREEAPP returns, as in the build tree.
TEST_P(InstalledTree, ShowsTheExampleHostsMenuInATerminal) {
  if (qx::testing::RunProgram({"/bin/sh", "-c", "command -v tmux"}).exit_code != 0) GTEST_SKIP() << "no tmux";
  const fs::path build = Work("example-host-terminal");
  ASSERT_NO_FATAL_FAILURE(BuildExampleHost(Examples(), Root(), build));
  const Outcome run = qx::testing::RunProgram(
      {QXDRM_FOREIGN_CALLER_TEST, (build / "minimal_host").string(),
       (Root() / "lib" / "qxdrm" / "libQxdrm.so").string()},
      120s);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "passed: in a terminal")) << run.output;
}

// A C++ caller of the presenter interface built with find_package(Qxdrm) and Qxdrm::runtime,
// and run; a tree without its module is refused by name.
TEST_P(InstalledTree, BuildsACallerOfThePresenterInterfaceWithFindPackage) {
  const fs::path work = Work("find-package");
  std::ofstream(work / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.25)\n"
                                            "project(KitCaller LANGUAGES CXX)\n"
                                            "find_package(Qxdrm " QXDRM_VERSION " REQUIRED)\n"
                                            "add_executable(caller " QXDRM_KIT_CALLER ")\n"
                                            "target_link_libraries(caller PRIVATE Qxdrm::runtime)\n";
  const std::vector<std::string> configure = {"cmake", "-S", work.string(), "-B", (work / "build").string(),
                                              "-G", "Ninja", "-DCMAKE_PREFIX_PATH=" + Root().string()};
  const Outcome configured = qx::testing::RunProgram(configure, 120s);
  ASSERT_EQ(configured.exit_code, 0) << configured.output;
  const Outcome built = qx::testing::RunProgram({"cmake", "--build", (work / "build").string()}, 120s);
  ASSERT_EQ(built.exit_code, 0) << built.output;
  const Outcome run = qx::testing::RunProgram({(work / "build" / "caller").string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "QXDRM:INIT QXDRM:KILL QXDRM:TREEAPP: no window 7 to post to\n");

  const fs::path module = Root() / "lib" / "qxdrm" / "libQxdrm.so", aside = Root() / "libQxdrm.so.aside";
  fs::rename(module, aside);
  fs::remove_all(work / "build");
  const Outcome refused = qx::testing::RunProgram(configure, 120s);
  fs::rename(aside, module);
  EXPECT_NE(refused.exit_code, 0) << refused.output;
  EXPECT_TRUE(Contains(refused.output, "/lib/qxdrm/libQxdrm.so is missing from the"))  // CMake wraps the rest
      << refused.output;
}

// A C++ caller of the presenter interface, compiled and linked with what pkg-config says, and
// run: the headers stand on their own and the runtime is found through the flags alone.
TEST_P(InstalledTree, BuildsACallerOfThePresenterInterfaceWithPkgConfig) {
  const fs::path work = Work("pkg-config");
  const ScopedVariable pkg_config_path("PKG_CONFIG_PATH", (Root() / QXDRM_ARCHDIR / "pkgconfig").string());
  const Outcome version = qx::testing::RunProgram({"pkg-config", "--modversion", "qxdrm"});
  EXPECT_EQ(version.output, QXDRM_VERSION "\n");
  std::string module = qx::testing::RunProgram({"pkg-config", "--variable=module", "qxdrm"}).output;
  if (!module.empty() && module.back() == '\n') module.pop_back();
  EXPECT_TRUE(fs::exists(module) && fs::equivalent(module, Root() / "lib" / "qxdrm" / "libQxdrm.so")) << module;
  const Outcome built = qx::testing::RunProgram(
      {"/bin/sh", "-c", "c++ -std=c++20 -o '" + (work / "caller").string() + "' '" QXDRM_KIT_CALLER
                        "' $(pkg-config --cflags --libs qxdrm)"},
      120s);
  ASSERT_EQ(built.exit_code, 0) << built.output;
  const Outcome run = qx::testing::RunProgram({(work / "caller").string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "QXDRM:INIT QXDRM:KILL QXDRM:TREEAPP: no window 7 to post to\n");
}

// A C caller of the module's header, compiled strictly with what pkg-config says and run: the
// header serves C, and the names and types it gives reach the module's INIT and KILL.
TEST_P(InstalledTree, BuildsACCallerOfTheEntryPointsWithPkgConfig) {
  const fs::path work = Work("pkg-config-c");
  const ScopedVariable pkg_config_path("PKG_CONFIG_PATH", (Root() / QXDRM_ARCHDIR / "pkgconfig").string());
  const Outcome built = qx::testing::RunProgram(
      {"/bin/sh", "-c", "cc -std=c11 -Wall -Wextra -pedantic -Werror -o '" + (work / "caller").string() +
                        "' '" QXDRM_KIT_C_CALLER "' $(pkg-config --cflags qxdrm) -ldl"},
      120s);
  ASSERT_EQ(built.exit_code, 0) << built.output;
  const ScopedVariable journal("QX_JOURNAL", (work / "journal").string());
  const Outcome run = qx::testing::RunProgram(
      {"/bin/sh", "-c", "'" + (work / "caller").string() + "' \"$(pkg-config --variable=module qxdrm)\""});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "QXDRM:INIT QXDRM:KILL: called\n");
  const std::string lines = ReadFile((work / "journal").string());
  for (const char* line : {"\nGH71:INIT errors=null settings=null\n", "\nQXRB:INIT errors=null settings=null\n",
                           "\nGH71:KILL\n", "\nQXRB:KILL\n"}) {
    EXPECT_TRUE(Contains(lines, line)) << line << " is not in the journal:\n" << lines;
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledTree, ::testing::Values("installed", "unpacked"));

TEST(DebianPackage, CarriesTheProjectsVersionAndComputedDependencies) {
  ASSERT_EQ(TheTrees().fault, "");
  const std::string package = TheTrees().package.string();
  EXPECT_EQ(qx::testing::RunProgram({"dpkg-deb", "-f", package, "Version"}).output, QXDRM_VERSION "\n");
  EXPECT_EQ(qx::testing::RunProgram({"dpkg-deb", "-f", package, "Architecture"}).output, "amd64\n");
  const std::string depends = qx::testing::RunProgram({"dpkg-deb", "-f", package, "Depends"}).output;
  for (const char* library : {"libc6 (>= ", "libstdc++6 (>= ", "libncursesw6 (>= "}) {
    EXPECT_TRUE(Contains(depends, library)) << depends;
  }
}

TEST(DebianPackage, PassesLintianWithoutErrors) {
  ASSERT_EQ(TheTrees().fault, "");
  const Outcome lintian =
      qx::testing::RunProgram({"lintian", "--fail-on", "error", TheTrees().package.string()}, 300s);
  EXPECT_EQ(lintian.exit_code, 0) << lintian.output;
  EXPECT_FALSE(Contains(lintian.output, "E: ")) << lintian.output;
}

}  // namespace
