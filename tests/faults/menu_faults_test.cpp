// The menu against a hostile outside: no thread to be had, an administration program that is
// missing, not executable or a folder, a security service that refuses everything or answers
// nonsense, a system variable of garbage, host texts of 10,000 characters, bytes that are no
// Windows-1252 letter, and shell metacharacters in every field of the administration command
// line. Nothing may crash, nothing may run through a shell, the password may reach no journal
// line and no log, and the menu must stay usable: it finds an entry and closes as it should.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "GH71/watchdog.h"
#include "gh71/classes.h"
#include "qx/headless/headless_presenter.h"
#include "qx/literal.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"
#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"
#include "qxdrm/window/tree_app.h"

namespace qxdrm::window {
namespace {

using namespace std::chrono_literals;
using qx::operator""_w1252;
using qx::runtime::WindowSnapshot;
using testing::HasSubstr;
using testing::Not;
using Snapshot = qx::headless::HeadlessPresenter::Snapshot;
namespace event = qx::runtime::event;

constexpr auto kTimeout = 10s;
constexpr std::int32_t kTree = 2;
constexpr std::int32_t kFind = 6;
constexpr std::string_view kPassword = "s3cr3t-clave";
constexpr std::string_view kLiquidacion = "Liquidación"_w1252;
constexpr std::string_view kSuministros = "Generación de Novedades de Suministros"_w1252;

std::int32_t RowOf(const WindowSnapshot& s, std::string_view text) {
  const auto& rows = s.Control(kTree)->rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].text == text) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

bool HasRows(const WindowSnapshot& s) {
  return s.Control(kTree) != nullptr && !s.Control(kTree)->rows.empty();
}

// One menu on a thread of its own, with the host's services stood in: the user ANA, who may
// do everything and whose menu hides while a started procedure runs, unless a test changes
// that before Open. A menu that does not return in time fails the program rather than hang.
class Menu {
 public:
  Menu() {
    kpz.Edit([](standins::KpzValues& v) {
      v.USUARIO = "ANA";
      v.APLICACION = "FACT";
      v.GRUPO = "G1";
      v.PASO = "1";
      v.OCULTAARBOL = "1";
      v.A_ADI = 1;
    });
    glo.Edit([](standins::GloValues& v) {
      v.USUARIO = "ana";
      v.PASSWORD = std::string(kPassword);
      v.GRUPO = "G01";
      v.COMPANIA = "ACME";
    });
  }
  ~Menu() {
    if (window_ != 0 && !presenter.IsClosed(window_)) {
      qx::runtime::PostEvent(window_, event::kShowMenu);
      presenter.CloseBox(window_);
    }
    Join();
    qx::runtime::JoinStartedThreads();
    while (qx::runtime::TakeNotification()) {
    }
  }
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // TreeApp as the host calls it, on a thread of its own.
  void Start() {
    thread_.emplace([this] {
      TreeApp(module_, services_);
      std::lock_guard lock(mutex_);
      returned_ = true;
      ended_.notify_all();
    });
  }
  // The window once the list is built; nullptr when it did not open in time.
  Snapshot Open() {
    Start();
    const Snapshot shown = presenter.WaitFor(HasRows);
    if (shown != nullptr) window_ = shown->window_id;
    return shown;
  }
  // TreeApp returned within the timeout.
  bool Returned() {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, kTimeout, [this] { return returned_; });
  }
  bool Activate(std::string_view text) {
    const Snapshot now = presenter.Latest(window_);
    const std::int32_t row = now ? RowOf(*now, text) : 0;
    return row != 0 && presenter.DoubleClick(window_, kTree, row);
  }
  // Every input given before has been handled: the window resized to a size of its own, as
  // input queued behind the rest, has shown. Only for a shown menu.
  bool Sync() {
    const std::int32_t width = 400 + ++syncs_;
    if (!presenter.Resize(window_, width, 500)) return false;
    return presenter.WaitFor(window_, [width](const WindowSnapshot& s) {
      return s.rect.width == width;
    }) != nullptr;
  }
  // The menu still works: a search from the first row finds Liquidación, and the close box
  // ends the call.
  void ExpectUsable() {
    ASSERT_NE(window_, 0);
    qx::runtime::PostEvent(window_, event::kShowMenu);  // a hidden menu takes no input
    const Snapshot shown = presenter.WaitFor(window_, [](const WindowSnapshot& s) {
      return !s.hidden;
    });
    ASSERT_NE(shown, nullptr);
    const std::int32_t target = RowOf(*shown, kLiquidacion);
    ASSERT_NE(target, 0);
    ASSERT_TRUE(presenter.Choose(window_, kTree, 1));
    ASSERT_NE(presenter.WaitFor(window_, [](const WindowSnapshot& s) {
      return s.Control(kTree)->selected_row == 1;
    }), nullptr);
    ASSERT_TRUE(presenter.Type(window_, kFind, "liquid"));
    ASSERT_TRUE(presenter.Click(window_, kFind));
    EXPECT_NE(presenter.WaitFor(window_, [target](const WindowSnapshot& s) {
      return s.Control(kTree)->selected_row == target;
    }), nullptr) << "the search no longer finds its entry";
    ASSERT_TRUE(presenter.CloseBox(window_));
    EXPECT_TRUE(presenter.WaitClosed(window_));
    EXPECT_TRUE(Returned());
  }
  void ExpectNoPasswordInTheJournal(std::string_view password = kPassword) const {
    EXPECT_THAT(journal.Lines(), Not(testing::Contains(HasSubstr(std::string(password)))));
  }
  // Until a journal line starts with `head`; false after the timeout.
  bool AwaitJournal(std::string_view head) const {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (journal.LinesStartingWith(head).empty()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  qx::journal::Recorder journal;
  qx::headless::HeadlessPresenter presenter{kTimeout};
  standins::SecurityStandin security;
  standins::KpzGlobalsStandin kpz;
  standins::GloGlobalsStandin glo;
  standins::SystemVariablesStandin variables;

 private:
  // A menu that does not return in time cannot be recovered, nor left running against the
  // test's objects: the program fails.
  void Join() {
    if (!thread_) return;
    {
      gh71::testing_support::Watchdog watchdog("the menu's return", kTimeout);
      thread_->join();
    }
    thread_.reset();
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  bool returned_ = false;
  gh71::ErrorClass errors_;
  gh71::TranslatorClass translator_;
  ModuleServices module_{&errors_, translator_};
  host::Services services_{security, kpz, glo, variables, nullptr};
  std::optional<std::thread> thread_;
  std::int32_t window_ = 0;
  std::int32_t syncs_ = 0;
};

std::vector<qx::runtime::Notification> Notifications() {
  std::vector<qx::runtime::Notification> out;
  while (const auto n = qx::runtime::TakeNotification()) out.push_back(*n);
  return out;
}

// The test runs on thread 1, so the menu's notifications land in its mailbox.
TEST(Faults, NoThreadToBeHadLeavesTheMenuShownAndSaysNothing) {
  ASSERT_EQ(qx::runtime::ThreadNumber(), 1);
  Menu menu;
  ASSERT_NE(menu.Open(), nullptr);
  const auto opening = qx::runtime::WaitNotification(kTimeout);
  ASSERT_TRUE(opening.has_value() && opening->code == 1);
  qx::runtime::FailThreadStartsForTesting(true);
  ASSERT_TRUE(menu.Activate(kLiquidacion));
  ASSERT_TRUE(menu.Sync());
  qx::runtime::FailThreadStartsForTesting(false);
  EXPECT_THAT(menu.journal.Lines(), testing::Contains(HasSubstr("thread start procedure=PUDR:LIQCNV")));
  EXPECT_THAT(menu.journal.LinesStartingWith("thread start"),
              testing::Each(testing::EndsWith(" number=0")));
  EXPECT_THAT(Notifications(), testing::IsEmpty()) << "nothing started, so nothing hides";
  menu.ExpectUsable();
}

// PATH and the program's record, for the tests that run the administration program: only the
// folder given is searched, so what it holds (or lacks) is what the launch finds.
class ProgramFolder {
 public:
  ProgramFolder() {
    std::string pattern = ::testing::TempDir() + "qx-faults-XXXXXX";
    folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    ::setenv("PATH", folder_.c_str(), 1);
    ::setenv("QX_RVJEL_RECORD", Record().c_str(), 1);
  }
  ~ProgramFolder() {
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("QX_RVJEL_RECORD");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string Path(std::string_view name) const { return folder_ + "/" + std::string(name); }
  std::string Record() const { return Path("record.txt"); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(Path(name)); }
  // Our RvJEL.exe, which records what reached it.
  void AddOurProgram() const {
    std::filesystem::copy_file(std::string(QX_RVJEL_DIR) + "/RvJEL.exe", Path("RvJEL.exe"));
  }
  void Write(std::string_view name, std::string_view text, std::filesystem::perms perms) const {
    std::ofstream(Path(name)) << text;
    std::filesystem::permissions(Path(name), perms);
  }
  std::vector<std::string> Recorded() const {
    std::ifstream in(Record());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string folder_;
  std::string saved_path_;
};

// The user sees nothing of it: the menu stays as it was (a front end's status line hears that
// the program could not be started). Nothing runs in its place, not even through a shell.
TEST(Faults, AnAdministrationProgramThatCannotRunStartsNothingAndTheMenuGoesOn) {
  using std::filesystem::perms;
  struct Case {
    const char* what;
    std::function<void(const ProgramFolder&)> prepare;
  };
  const Case cases[] = {
      {"missing", [](const ProgramFolder&) {}},
      {"not executable",
       [](const ProgramFolder& f) {
         f.Write("RvJEL.exe", "#!/bin/sh\ntouch " + f.Path("ran") + "\n", perms::owner_read);
       }},
      {"a folder",
       [](const ProgramFolder& f) { std::filesystem::create_directory(f.Path("RvJEL.exe")); }},
      {"executable but no program, as a shell would read it",
       [](const ProgramFolder& f) {
         f.Write("RvJEL.exe", "touch " + f.Path("ran") + "\n", perms::owner_all);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFolder folder;
    c.prepare(folder);
    Menu menu;
    ASSERT_NE(menu.Open(), nullptr);
    ASSERT_TRUE(menu.Activate("Administracion"));
    ASSERT_TRUE(menu.Sync());
    EXPECT_THAT(menu.journal.LinesStartingWith("run program=RvJEL.exe"), Not(testing::IsEmpty()));
    EXPECT_THAT(menu.journal.LinesStartingWith("runtime error run program=RvJEL.exe: "),
                testing::SizeIs(1));
    EXPECT_THAT(menu.journal.LinesStartingWith("program ended"), testing::IsEmpty());
    EXPECT_FALSE(folder.Exists("ran")) << "something ran in the program's place";
    menu.ExpectNoPasswordInTheJournal();
    menu.ExpectUsable();
  }
}

// The user sees no menu at all: TreeApp returns at once. The next menu, once allowed, opens.
TEST(Faults, ASecurityServiceThatRefusesEverythingShowsNoMenu) {
  {
    Menu menu;
    menu.presenter.KeepAllSnapshots(true);
    menu.security.AllowByDefault(false);
    menu.Start();
    EXPECT_TRUE(menu.Returned());
    EXPECT_THAT(menu.presenter.AllSnapshots(), testing::IsEmpty());
  }
  Notifications();
  Menu menu;
  ASSERT_NE(menu.Open(), nullptr);
  menu.ExpectUsable();
}

// Whatever the service answers, the menu opens with its list and works; the user sees at most
// a covered button hidden or disabled.
TEST(Faults, ASecurityServiceAnsweringNonsenseLeavesTheMenuWorking) {
  const std::string overlong(10000, '1');
  const std::string answers[] = {"", "1", "2", "D", "\x81", overlong, "1" + std::string(9999, 'D')};
  for (const std::string& answer : answers) {
    SCOPED_TRACE("answer of " + std::to_string(answer.size()) + " bytes starting " +
                 answer.substr(0, 2));
    Menu menu;
    menu.security.SetLEERSPR("Qxdrm:TreeApp", answer);
    // The search entry is left alone: the check of usability searches with it.
    for (const char* control : {"?Button1", "?Button7", "?Button4", "?Button8"}) {
      menu.security.SetLEERSCC(control, answer);
    }
    const Snapshot opened = menu.Open();
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(RowOf(*opened, kLiquidacion), 0);
    menu.ExpectUsable();
  }
}

// Anything but a number reading as 1 leaves the supplies entry out, silently.
TEST(Faults, ASystemVariableOfGarbageLeavesTheSuppliesEntryOut) {
  struct Case {
    std::string value;
    bool entry;
  };
  const Case cases[] = {
      {"1", true}, {"", false}, {"abc", false}, {"1e0", false}, {"0x1", false},
      {"99999999999999999999", false}, {"\x81\xff\x9d", false}, {std::string(10000, '9'), false},
      {"1abc", false}, {"--1", false}, {std::string("1\0", 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("value of " + std::to_string(c.value.size()) + " bytes starting " +
                 c.value.substr(0, 4));
    Menu menu;
    menu.variables.Set(menu::kSuministrosVariable, c.value);
    const Snapshot opened = menu.Open();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(RowOf(*opened, kSuministros) != 0, c.entry);
    menu.ExpectUsable();
  }
}

// Texts far past every width: cut where the menu keeps them, the command line at 255; the
// administration program still runs, and the password shows nowhere.
TEST(Faults, HostTextsOfTenThousandCharactersAreCutAndTheMenuWorks) {
  std::string password;
  while (password.size() < 10000) password += "clave";
  const std::string huge(10000, 'x');
  ProgramFolder folder;
  folder.AddOurProgram();
  Menu menu;
  menu.glo.Edit([&](standins::GloValues& v) {
    v.BOTON = std::string(9999, ' ') + "S";
    v.USUARIO = huge;
    v.PASSWORD = password;
    v.GRUPO = huge;
    v.COMPANIA = huge;
  });
  menu.kpz.Edit([&](standins::KpzValues& v) {
    v.USUARIO = huge;
    v.OCULTAARBOL = "1" + huge;
  });
  ASSERT_NE(menu.Open(), nullptr);
  ASSERT_TRUE(menu.Activate("Administracion"));
  ASSERT_TRUE(menu.AwaitJournal("program ended program=RvJEL.exe"));
  // The line was cut inside the user's name: the program counts one field and refuses it.
  EXPECT_THAT(menu.journal.LinesStartingWith("program ended"),
              testing::ElementsAre("program ended program=RvJEL.exe status=2"));
  menu.ExpectNoPasswordInTheJournal("clavec");
  menu.ExpectUsable();
}

// Bytes the code page leaves unassigned, in the host's texts, the calling procedure and the
// search: the user sees the search's not-found question, and nothing else changes.
TEST(Faults, BytesThatAreNoWindows1252LettersChangeNothing) {
  const std::string odd = "\x81\x8d\x8f\x90\x9d";
  Menu menu;
  menu.glo.Edit([&](standins::GloValues& v) {
    v.USUARIO = odd;
    v.GRUPO = odd;
    v.COMPANIA = odd;
  });
  menu.kpz.Edit([&](standins::KpzValues& v) {
    v.USUARIO = odd;
    v.PROCESO = odd;
  });
  const Snapshot opened = menu.Open();
  ASSERT_NE(opened, nullptr);
  menu.presenter.AnswerNext(qx::runtime::button::kNo);
  ASSERT_TRUE(menu.presenter.Type(opened->window_id, kFind, odd));
  ASSERT_TRUE(menu.presenter.Click(opened->window_id, kFind));
  ASSERT_TRUE(menu.presenter.WaitForMessages(1));
  EXPECT_THAT(menu.presenter.Messages().front().text, HasSubstr("not found"));
  menu.ExpectUsable();
}

// Every field of the administration command line with shell syntax in it: the program gets
// the text as text, and no command hidden in it runs.
TEST(Faults, ShellMetacharactersInEveryFieldOfTheCommandLineRunNothing) {
  ProgramFolder folder;
  folder.AddOurProgram();
  const std::string marker = folder.Path("ran");
  const std::string attacks[] = {"$(touch " + marker + ")", "`touch " + marker + "`",
                                 ";touch " + marker, "|touch " + marker,
                                 "&&touch " + marker, ">" + marker, "$HOME*?[a]~{x}"};
  const char* fields[] = {"USUARIO", "PASSWORD", "PASO", "GRUPO", "COMPANIA"};
  for (const char* field : fields) {
    for (const std::string& attack : attacks) {
      SCOPED_TRACE(std::string(field) + " = " + attack);
      std::remove(folder.Record().c_str());
      Menu menu;
      const std::string f = field;
      menu.glo.Edit([&](standins::GloValues& v) {
        if (f == "USUARIO") v.USUARIO = attack;
        if (f == "PASSWORD") v.PASSWORD = attack;
        if (f == "GRUPO") v.GRUPO = attack;
        if (f == "COMPANIA") v.COMPANIA = attack;
      });
      if (f == "PASO") menu.kpz.Edit([&](standins::KpzValues& v) { v.PASO = attack; });
      ASSERT_NE(menu.Open(), nullptr);
      ASSERT_TRUE(menu.Activate("Administracion"));
      ASSERT_TRUE(menu.AwaitJournal("program ended program=RvJEL.exe"));
      EXPECT_FALSE(folder.Exists("ran"));
      EXPECT_THAT(menu.journal.LinesStartingWith("program ended"),
                  testing::ElementsAre("program ended program=RvJEL.exe status=0"));
      const std::vector<std::string> recorded = folder.Recorded();
      ASSERT_EQ(recorded.size(), 1u);
      if (f == "USUARIO") {
        EXPECT_THAT(recorded[0], HasSubstr("user=" + attack + " "));
      } else if (f == "COMPANIA") {
        EXPECT_THAT(recorded[0], HasSubstr("company=" + attack + " "));
      }
      if (f == "PASSWORD") {
        EXPECT_THAT(recorded[0], Not(HasSubstr(attack)));
        menu.ExpectNoPasswordInTheJournal(attack);
      }
      menu.ExpectNoPasswordInTheJournal();
      menu.ExpectUsable();
    }
  }
}

}  // namespace
}  // namespace qxdrm::window
