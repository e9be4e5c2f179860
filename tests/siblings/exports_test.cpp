// The dependency modules as the module meets them: each library loads by its file name on
// its own, and every name the module imports is defined in the library it belongs to and
// journals its call.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gh71/classes.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kModules[] = {"QXWK2", "QXDR",  "QX1DR", "QX2DR", "KPZ71", "QXFE",
                                    "VUNA0", "DYV",   "QXHNT", "VUNA2", "QXRB"};

// A module's library, loaded with every symbol bound at once, so that a library missing
// something it needs fails here rather than in the middle of a menu. It stays loaded for the
// rest of the run, as the host keeps its modules.
void* Load(const std::string& module) {
  const std::string path = std::string(QX_LIBRARY_DIR) + "/" + QX_LIBRARY_PREFIX + module +
                           QX_LIBRARY_SUFFIX;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(handle, nullptr) << path << ": " << dlerror();
  return handle;
}

// The address of `name`, which must be defined in the module's own library, not merely
// reachable from it through a library it depends on.
void* Resolve(const std::string& module, const std::string& name) {
  void* handle = Load(module);
  if (handle == nullptr) return nullptr;
  void* symbol = dlsym(handle, name.c_str());
  EXPECT_NE(symbol, nullptr) << module << " lacks " << name;
  if (symbol == nullptr) return nullptr;
  Dl_info info{};
  EXPECT_NE(dladdr(symbol, &info), 0) << name;
  const std::string file = info.dli_fname == nullptr ? "" : info.dli_fname;
  const std::string expected = QX_LIBRARY_PREFIX + module + QX_LIBRARY_SUFFIX;
  EXPECT_TRUE(file.size() > expected.size() &&
              file.compare(file.size() - expected.size(), expected.size(), expected) == 0 &&
              (file[file.size() - expected.size() - 1] == '/' ||
               file[file.size() - expected.size() - 1] == '\\'))
      << name << " is defined in " << file << ", not in lib" << module << ".so";
  // What the runtime reports as the name of a procedure it starts.
  EXPECT_EQ(std::string(info.dli_sname == nullptr ? "" : info.dli_sname), name);
  return symbol;
}

using InitEntry = void (*)(gh71::ErrorClass*, gh71::INIClass*);
using KillEntry = void (*)();

TEST(SiblingExports, InitAndKillJournalTheirArguments) {
  gh71::ErrorClass errors;
  gh71::INIClass settings;
  for (const std::string module : kModules) {
    const auto init = reinterpret_cast<InitEntry>(Resolve(module, module + ":INIT"));
    const auto kill = reinterpret_cast<KillEntry>(Resolve(module, module + ":KILL"));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(kill, nullptr);

    qx::journal::Recorder journal;
    init(nullptr, nullptr);
    init(&errors, nullptr);
    init(nullptr, &settings);
    init(&errors, &settings);
    kill();
    const std::string e = qx::journal::Pointer(&errors);
    const std::string s = qx::journal::Pointer(&settings);
    EXPECT_THAT(journal.LinesStartingWith(module + ":"),
                ElementsAre(module + ":INIT errors=null settings=null",
                            module + ":INIT errors=" + e + " settings=null",
                            module + ":INIT errors=null settings=" + s,
                            module + ":INIT errors=" + e + " settings=" + s, module + ":KILL"));
  }
}

struct Exported {
  const char* module;
  const char* name;
};

// Every parameterless procedure that the menu starts, under the library that exports it.
constexpr Exported kProcedures[] = {
    {"QXDR", "QXDR:WINACTEMPV"},    {"QXDR", "QXDR:WINCOMPMLC_MLQ"}, {"QXDR", "QXDR:WINFACIMP"},
    {"QXDR", "QXDR:WINGENNVNV"},    {"QXDR", "QXDR:WNDNVNV"},        {"QXDR", "PUDR:CIERRECNV"},
    {"QXDR", "PUDR:LIQCNV"},        {"QXDR", "PUDR:MNU"},            {"QXDR", "PUDR:WINDISHORAS"},
    {"QXDR", "PUDR:WINFACIMPFORM"}, {"QXDR", "PUDR:WINSOPORTE"},     {"QX1DR", "QX1DR:BRWCCOV"},
    {"QX1DR", "QX1DR:BRWCNV"},      {"QX1DR", "QX1DR:BRWCNVR"},      {"QX1DR", "QX1DR:BRWCNVZO"},
    {"QX1DR", "QX1DR:BRWCPTV"},     {"QX1DR", "QX1DR:BRWCPV"},       {"QX1DR", "QX1DR:WNDDUPCNV"},
    {"QX2DR", "QX2DR:RPTCNVCPTV"},  {"QX2DR", "QX2DR:RPTCPTV"},      {"QX2DR", "QX2DR:RPTCVRV"},
    {"QX2DR", "QX2DR:WINCNV"},      {"QX2DR", "QX2DR:WINCVRV"},      {"QXWK2", "WK2:BRWLGJ"},
    {"VUNA0", "VUNA0:BRWPRO"},      {"VUNA2", "VUNA2:BRWIPF"},       {"VUNA2", "VUNA2:BRWTRF"},
    {"QXHNT", "QXHNT:BRWBAT"},
};

TEST(SiblingExports, EveryProcedureJournalsItsCallWithTheThread) {
  const std::string thread = std::to_string(qx::runtime::ThreadNumber());
  for (const Exported& p : kProcedures) {
    const auto procedure = reinterpret_cast<qx::runtime::Procedure>(Resolve(p.module, p.name));
    ASSERT_NE(procedure, nullptr) << p.name;
    qx::journal::Recorder journal;
    procedure();
    EXPECT_THAT(journal.Lines(), ElementsAre(std::string(p.name) + " called thread=" + thread));
  }
}

TEST(SiblingExports, HelpBrowsersJournalTheirParameterInUtf8) {
  struct Case {
    const char* name;
    const char* parameter;  // Windows-1252
    const char* shown;
  };
  const Case cases[] = {
      {"DYV:BRWTHY", "Qxdrm:TreeApp", "Qxdrm:TreeApp"},
      {"DYV:TREEAYUDA", "Qxdrm:TreeApp", "Qxdrm:TreeApp"},
      {"DYV:BRWTHY", "Facturaci\xF3n   ", "Facturación"},
      {"DYV:TREEAYUDA", "", ""},
      {"DYV:TREEAYUDA", nullptr, "null"},
  };
  const std::string thread = std::to_string(qx::runtime::ThreadNumber());
  for (const Case& c : cases) {
    const auto procedure = reinterpret_cast<qx::runtime::TextProcedure>(Resolve("DYV", c.name));
    ASSERT_NE(procedure, nullptr) << c.name;
    qx::journal::Recorder journal;
    procedure(c.parameter);
    EXPECT_THAT(journal.Lines(), ElementsAre(std::string(c.name) + " called thread=" + thread +
                                             " parameter=" + c.shown));
  }
}

TEST(SiblingExports, ServicesAreDefinedByTheirModules) {
  const Exported services[] = {
      {"DYV", "DYV:GENAYUDA"}, {"QXRB", "LEERVSV"},  {"KPZ71", "O_VERIFI"}, {"KPZ71", "LEERSPR"},
      {"KPZ71", "LEERSCC"},    {"KPZ71", "O_TRAERTF"}, {"KPZ71", "KPZ045"},
  };
  for (const Exported& s : services) EXPECT_NE(Resolve(s.module, s.name), nullptr) << s.name;
}

}  // namespace
