// Activating entries of the built menu: what starts, what thread 1 hears, whether the menu
// hides, what GenAyuda gets and what reaches the administration program, all as the journal,
// the host globals and the program itself see it.
#include "qxdrm/launch/launcher.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "qx/literal.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/definition.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/program.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"
#include "qx/testing/program_probe.h"
#include "qx/testing/small_windows.h"
#include "qx/utf8.h"
#include "qxdrm/menu/catalogue.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"

namespace {

using namespace qxdrm;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr auto kPatience = 5s;

constexpr qx::runtime::WindowDefinition kDefinition =
    qx::testing::SmallWindow("Prueba$launch", "PRUEBA$WINDOW", "Facturacion");

constexpr std::string_view kHideLine = "window PRUEBA$WINDOW property control=0 7C65h=1";

// A recorder that a test can also wait on, for lines written by threads and watchers it does
// not control.
class Journal : public qx::journal::Recorder {
 public:
  Journal() = default;
  // Detached before the members below go: a watcher's thread may still be in Write, past the
  // line a test waited for, and ~Recorder detaches only once they are gone.
  ~Journal() override { qx::journal::Detach(*this); }

  void Write(std::string_view line) override {
    Recorder::Write(line);
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }
  bool WaitFor(std::string_view prefix) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return !LinesStartingWith(prefix).empty(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

// What the user's security context and the host hold when the menu opens.
struct User {
  std::string usuario = "ana";
  std::string password = "s3cr3t-Ñu";
  std::string paso = "1";
  std::string grupo = "G01";
  std::string compania = "ACME";
};

// One TreeApp call's worth of launching: the built list, the open window and the variables.
class Menu {
 public:
  explicit Menu(const User& user = {}, std::string boton = "") {
    // Thread 1 is this test's thread: its mailbox must hold only what this case sends.
    while (qx::runtime::TakeNotification()) {
    }
    kpz_.Edit([](standins::KpzValues& v) {
      v.USUARIO = "ana";
      v.APLICACION = "FAC";
    });
    glo_.Edit([&](standins::GloValues& v) {
      v.BOTON = std::move(boton);
      v.USUARIO = qx::FromUtf8(user.usuario);
      v.PASSWORD = qx::FromUtf8(user.password);
      v.GRUPO = qx::FromUtf8(user.grupo);
      v.COMPANIA = qx::FromUtf8(user.compania);
    });
    variables_.Set(menu::kSuministrosVariable, "1");
    const host::Services services{security_, kpz_, glo_, variables_};
    menu::Catalogue(list_, verifica_, services).CargarMenu();
    // As the menu's Init builds it.
    const standins::GloValues g = glo_.Values();
    parametros_ = g.USUARIO + "," + g.PASSWORD + "," + qx::FromUtf8(user.paso) + "," + g.GRUPO +
                  "," + g.COMPANIA;
    window_.Open();
    EXPECT_EQ(NextEvent(), qx::runtime::event::kOpenWindow);
    journal_.Clear();
  }
  ~Menu() { qx::runtime::JoinStartedThreads(); }

  // The position of the entry with this text (UTF-8) and key; the n-th of several such.
  std::int32_t Find(std::string_view texto, std::string_view key, int nth = 1) {
    const std::string want = qx::FromUtf8(texto);
    for (std::int32_t p = 1; p <= list_.Count(); ++p) {
      const menu::ListEntry& e = list_.Entries()[static_cast<std::size_t>(p - 1)];
      if (e.TEXTO == want && e.PROCEDIMIENTO == key && --nth == 0) return p;
    }
    ADD_FAILURE() << "no entry " << texto << " / " << key;
    return 0;
  }
  // Gets the entry into the current record, as TakeAccepted does before activating it.
  menu::MenuEntry& Select(std::string_view texto, std::string_view key, int nth = 1) {
    EXPECT_TRUE(list_.Get(Find(texto, key, nth)));
    return list_.Current();
  }
  void Activate() { launcher_.EjecutarOpcion(); }
  void Activate(std::string_view texto, std::string_view key, int nth = 1) {
    Select(texto, key, nth);
    Activate();
  }

  // The window's next event; a marker posted first keeps an empty queue from blocking.
  std::int32_t NextEvent() {
    window_.Post(kMarker);
    if (!window_.NextEvent()) return 0;
    const std::int32_t event = window_.Event();
    if (event != kMarker) {
      EXPECT_TRUE(window_.NextEvent());
      EXPECT_EQ(window_.Event(), kMarker);
    }
    return event;
  }

  std::vector<qx::runtime::Notification> Notifications() {
    std::vector<qx::runtime::Notification> out;
    while (const auto n = qx::runtime::TakeNotification()) out.push_back(*n);
    return out;
  }

  static constexpr std::int32_t kMarker = qx::runtime::event::kUser + 7;

  Journal journal_;  // first: it hears everything below
  standins::SecurityStandin security_;
  standins::KpzGlobalsStandin kpz_;
  standins::GloGlobalsStandin glo_;
  standins::SystemVariablesStandin variables_;
  menu::MenuList list_;
  qx::Text<1> verifica_{"1"};
  std::int32_t hilo_ = 0;
  qx::Text<1> ocultaarbol_;
  qx::Text<255> parametros_;
  qx::Text<255> programa_;
  qx::Text<255> comando_;
  qx::runtime::Window window_{kDefinition, {}};
  launch::Launcher launcher_{
      list_, {hilo_, ocultaarbol_, parametros_, programa_, comando_}, window_, glo_};
};

TEST(Activation, EachEntryStartsItsProcedureAndHidesAsTheFlagSays) {
  struct Case {
    const char* texto;   // UTF-8
    const char* key;
    const char* ocultaarbol;
    const char* started;    // exported name of what starts, "" for nothing
    const char* parameter;  // as the journal shows it
    int notifications;      // to thread 1, code 2 with the new thread's number, each
    const char* modulo;     // GLO:MODULO afterwards
  };
  const Case cases[] = {
      {"Liquidación", "PUDR:LIQCNV", " ", "PUDR:LIQCNV", "-", 0, "RVDR"},
      {"Liquidación", "PUDR:LIQCNV", "1", "PUDR:LIQCNV", "-", 2, "RVDR"},
      {"Liquidación", "PUDR:LIQCNV", "0", "PUDR:LIQCNV", "-", 0, "RVDR"},
      // Stored upper-cased; the table holds it in mixed case (row 11).
      {"Convenios", "QX1DR:BRWCNV", " ", "QX1DR:BRWCNV", "-", 0, "RVDR"},
      {"Informes Columnarios", "WK2:BRWLGJ", "1", "WK2:BRWLGJ", "-", 2, "RVDR"},
      {"Soporte Facturacion", "PUDR:WINSOPORTE", " ", "PUDR:WINSOPORTE", "-", 0, "RVDR"},
      // Grouping nodes and the root: the table is consulted, nothing starts.
      {"Consultas", "?CONSULTAS", "1", "", "", 0, "RVDR"},
      {"Facturacion", "FACTURACION", "1", "", "", 0, "RVDR"},
      {"Convenios", "?CONSULTASCONVENIOS", "1", "", "", 0, "RVDR"},
      // Help: a browser started hides the menu once; the group's own row does nothing.
      {"Registro", "DYV:BRWTHY", "1", "DYV:BRWTHY", "Qxdrm:TreeApp", 1, ""},
      {"Buscar Ayuda sobre...", "DYV:TREEAYUDA", " ", "DYV:TREEAYUDA", "Qxdrm:TreeApp", 0, ""},
      {"Buscar Ayuda sobre...", "DYV:TREEAYUDA", "1", "DYV:TREEAYUDA", "Qxdrm:TreeApp", 1, ""},
      {"Ayuda", "AYUDASDELSISTEMA", "1", "", "", 0, ""},
      {"Generar Ayuda sobre...", "DYV:GENAYUDA", "1", "", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.texto) + " " + c.key + " ocultaarbol='" + c.ocultaarbol + "'");
    Menu menu;
    menu.ocultaarbol_ = c.ocultaarbol;
    menu.hilo_ = -5;  // reset to 0 before anything is looked at
    menu.Activate(c.texto, c.key);

    const std::vector<std::string> starts = menu.journal_.LinesStartingWith("thread start");
    if (*c.started == '\0') {
      EXPECT_THAT(starts, IsEmpty());
      EXPECT_EQ(menu.hilo_, 0);
    } else {
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(starts[0], std::string("thread start procedure=") + c.started +
                               " stack=25000 parameter=" + c.parameter +
                               " number=" + std::to_string(menu.hilo_));
      EXPECT_GT(menu.hilo_, 1);
    }
    const std::vector<qx::runtime::Notification> expected(
        static_cast<std::size_t>(c.notifications), {2, 1, menu.hilo_});
    EXPECT_EQ(menu.Notifications(), expected);
    EXPECT_EQ(menu.journal_.LinesStartingWith("notify").size(),
              static_cast<std::size_t>(c.notifications));
    EXPECT_EQ(menu.journal_.LinesStartingWith(kHideLine).size(),
              static_cast<std::size_t>(c.notifications));
    EXPECT_EQ(menu.window_.Property(0, qx::runtime::prop::kHide),
              c.notifications > 0 ? "1" : "");
    EXPECT_EQ(menu.glo_.MODULO(), c.modulo);
    EXPECT_THAT(menu.journal_.LinesStartingWith("run "), IsEmpty());
    // The started procedure itself runs, with what it was given.
    if (*c.started != '\0') {
      EXPECT_TRUE(menu.journal_.WaitFor(std::string(c.started) + " called thread=" +
                                        std::to_string(menu.hilo_)));
      if (std::string_view(c.parameter) != "-") {
        EXPECT_THAT(menu.journal_.LinesStartingWith(c.started),
                    ElementsAre(HasSubstr(std::string("parameter=") + c.parameter)));
      }
    }
  }
}

TEST(Activation, TheNotificationSaysWhichThreadHasTheWork) {
  Menu menu;
  menu.ocultaarbol_ = "1";
  menu.Activate("Liquidación", "PUDR:LIQCNV");
  const std::int32_t first = menu.hilo_;
  menu.Activate("Terceros", "VUNA0:BRWPRO");
  ASSERT_NE(menu.hilo_, first);
  EXPECT_THAT(menu.journal_.LinesStartingWith("notify"),
              ElementsAre("notify thread=1 code=2 parameter=" + std::to_string(first),
                          "notify thread=1 code=2 parameter=" + std::to_string(first),
                          "notify thread=1 code=2 parameter=" + std::to_string(menu.hilo_),
                          "notify thread=1 code=2 parameter=" + std::to_string(menu.hilo_)));
}

TEST(Activation, TheGateRefusesOnlyAFlagAfterABlankAndLeavesEverythingAsItWas) {
  struct Case {
    const char* boton;  // GLO:BOTON
    std::uint8_t position;
    bool refused;
  };
  const Case cases[] = {
      {"  X", 3, true},
      {"  X", 2, false},
      {"  X", 4, false},   // past the end reads as a blank
      {"", 1, false},
      {"XXX", 0, false},   // no gate
      {"\xD3", 1, true},   // a letter of the code page's upper half sorts after a blank
      {"\t", 1, false},    // a control character sorts before it
      {"  !", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("boton='") + c.boton + "' position=" + std::to_string(c.position));
    Menu menu({}, c.boton);
    menu.ocultaarbol_ = "1";
    menu.hilo_ = 77;
    menu.Select("Liquidación", "PUDR:LIQCNV").BOTON = c.position;
    menu.Activate();
    if (c.refused) {
      EXPECT_EQ(menu.hilo_, 77);
      EXPECT_THAT(menu.journal_.Lines(), IsEmpty());
      EXPECT_EQ(menu.glo_.MODULO(), "");
      EXPECT_THAT(menu.Notifications(), IsEmpty());
    } else {
      EXPECT_THAT(menu.journal_.LinesStartingWith("thread start procedure=PUDR:LIQCNV"),
                  ElementsAre(HasSubstr("number=" + std::to_string(menu.hilo_))));
      EXPECT_EQ(menu.Notifications().size(), 2u);
    }
  }
}

TEST(Activation, SalirInAnyCaseClosesTheMenuAndNothingElseDoes) {
  struct Case {
    const char* modulo;
    bool closes;
  };
  const Case cases[] = {
      {"Salir", true},  {"salir ", true}, {"SALIR", true},
      {" SALIR", false}, {"SALIRX", false}, {"SALI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("modulo='") + c.modulo + "'");
    Menu menu;
    menu.ocultaarbol_ = "1";
    menu.hilo_ = 9;
    // A billing entry's key: were it sent to the table, something would start.
    menu.Select("Liquidación", "PUDR:LIQCNV").MODULO = c.modulo;
    menu.Activate();
    EXPECT_EQ(menu.NextEvent(), c.closes ? qx::runtime::event::kCloseWindow : Menu::kMarker);
    EXPECT_EQ(menu.hilo_, 0);
    EXPECT_THAT(menu.journal_.LinesStartingWith("thread start"), IsEmpty());
    EXPECT_THAT(menu.journal_.LinesStartingWith("run "), IsEmpty());
    EXPECT_EQ(menu.glo_.MODULO(), "");
    EXPECT_THAT(menu.Notifications(), IsEmpty());
  }
}

TEST(Activation, GenerarAyudaHandsGenAyudaTheWholeListAsItStands) {
  Menu menu;
  menu.ocultaarbol_ = "1";
  // Signs as the tree operations leave them: GenAyuda must see these, not the built ones.
  ASSERT_TRUE(menu.list_.Get(2));
  menu.list_.Current().LEVEL = -2;
  ASSERT_TRUE(menu.list_.Put());
  ASSERT_TRUE(menu.list_.Get(menu.list_.Count()));
  menu.list_.Current().LEVEL = -3;
  ASSERT_TRUE(menu.list_.Put());

  menu.Activate("Generar Ayuda sobre...", "DYV:GENAYUDA");

  std::vector<std::string> expected = {
      "DYV:GENAYUDA called procedure=Qxdrm:TreeApp title=Módulo de Facturación records=" +
      std::to_string(menu.list_.Count()) + " record_size=443"};
  for (const menu::ListEntry& e : menu.list_.Entries()) {
    // Every field as the list holds it: one misplaced byte of the stride would show.
    expected.push_back("DYV:GENAYUDA record " + std::string(e.ORDEN.View()) + " level=" +
                       std::to_string(e.LEVEL) + " colours=0/-1/16777215/3123963 icon=0 boton=0 key=" +
                       std::string(e.PROCEDIMIENTO.Trimmed()) + " proceso=" +
                       std::string(e.PROCESO.Trimmed()) + " modulo=" +
                       std::string(e.MODULO.Trimmed()) + " " + qx::ToUtf8(e.TEXTO.Trimmed()));
  }
  EXPECT_EQ(menu.journal_.LinesStartingWith("DYV:GENAYUDA"), expected);
  EXPECT_EQ(menu.list_.Count(), 39);
  EXPECT_THAT(expected[2], HasSubstr(" level=-2 "));
  EXPECT_EQ(menu.hilo_, 0);
  EXPECT_THAT(menu.Notifications(), IsEmpty());
  EXPECT_THAT(menu.journal_.Lines(), Not(testing::Contains(HasSubstr("7C65h"))));
}

// The administration program of our own, in the program folder, reporting what reached it.
class Administration : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::runtime::SetProgramFolder(QX_RVJEL_DIR);
    record_ = ::testing::TempDir() + "rvjel_record_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove(record_.c_str());
    ASSERT_EQ(::setenv("QX_RVJEL_RECORD", record_.c_str(), 1), 0);
  }
  void TearDown() override {
    qx::runtime::SetProgramFolder("");
    ::unsetenv("QX_RVJEL_RECORD");
    std::remove(record_.c_str());
  }

  std::vector<std::string> Recorded() const {
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string record_;
};

TEST_F(Administration, BothRowsRunTheProgramWithTheFiveFieldsAndNoPasswordInTheJournal) {
  const std::string long_company(300, 'C');
  // What is left of the company once the line, in Windows-1252, is cut at 255.
  const std::string kept_company(255 - qx::FromUtf8("RvJEL.exe ana,s3cr3t-Ñu,1,G01,").size(), 'C');
  struct Case {
    const char* what;
    const char* texto;
    User user;
    std::string command;  // UTF-8
    std::string reported;
  };
  const Case cases[] = {
      {"the block's root", "Administracion", {}, "RvJEL.exe ana,s3cr3t-Ñu,1,G01,ACME",
       "RvJEL.exe user=ana step=1 group=G01 company=ACME password=given"},
      {"its entry", "Modulo de Administracion", {}, "RvJEL.exe ana,s3cr3t-Ñu,1,G01,ACME",
       "RvJEL.exe user=ana step=1 group=G01 company=ACME password=given"},
      {"an empty password", "Modulo de Administracion",
       {.usuario = "José", .password = "", .paso = "2", .grupo = "ADM", .compania = "Núñez"},
       "RvJEL.exe José,,2,ADM,Núñez",
       "RvJEL.exe user=José step=2 group=ADM company=Núñez password=empty"},
      {"a line cut at 255", "Modulo de Administracion", {.compania = long_company},
       "RvJEL.exe ana,s3cr3t-Ñu,1,G01," + kept_company,
       "RvJEL.exe user=ana step=1 group=G01 company=" + kept_company + " password=given"},
      {"blanks inside the fields", "Modulo de Administracion",
       {.usuario = "Ana María", .compania = "ACME SA"},
       "RvJEL.exe Ana María,s3cr3t-Ñu,1,G01,ACME SA",
       "RvJEL.exe user=Ana María step=1 group=G01 company=ACME SA password=given"},
      // Quotes, backslashes, runs of blanks and tabs are the fields' own.
      {"quotes and blanks", "Modulo de Administracion",
       {.usuario = "bob\"", .password = "pa\"ss", .compania = "A  B\tC"},
       "RvJEL.exe bob\",pa\"ss,1,G01,A  B\tC",
       "RvJEL.exe user=bob\" step=1 group=G01 company=A  B\tC password=given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(record_.c_str());
    Menu menu(c.user);
    menu.ocultaarbol_ = "1";
    menu.hilo_ = 4;
    menu.Activate(c.texto, "RVJEL");

    EXPECT_EQ(menu.programa_, "RvJEL.exe");
    EXPECT_EQ(qx::ToUtf8(menu.comando_.Trimmed()), c.command);
    EXPECT_EQ(menu.hilo_, 0);
    EXPECT_THAT(menu.journal_.LinesStartingWith("run "), ElementsAre("run program=RvJEL.exe"));
    ASSERT_TRUE(menu.journal_.WaitFor("program ended program=RvJEL.exe"));
    EXPECT_THAT(menu.journal_.LinesStartingWith("program ended"),
                ElementsAre("program ended program=RvJEL.exe status=0"));
    EXPECT_THAT(Recorded(), ElementsAre(c.reported));
    if (!c.user.password.empty()) {
      EXPECT_THAT(menu.journal_.Lines(), Not(testing::Contains(HasSubstr(c.user.password))));
      EXPECT_THAT(Recorded(), Not(testing::Contains(HasSubstr(c.user.password))));
    }
    EXPECT_THAT(menu.journal_.LinesStartingWith("thread start"), IsEmpty());
    EXPECT_THAT(menu.Notifications(), IsEmpty());
    EXPECT_EQ(menu.window_.Property(0, qx::runtime::prop::kHide), "");
  }
}

TEST_F(Administration, OnlyTheAdministrationKeyRunsTheProgram) {
  for (const char* modulo : {"Administracion", "", "Otro"}) {
    SCOPED_TRACE(modulo);
    Menu menu;
    menu.Select("Liquidación", "PUDR:LIQCNV").MODULO = modulo;
    menu.Activate();
    EXPECT_THAT(menu.journal_.LinesStartingWith("run "), IsEmpty());
    EXPECT_EQ(menu.programa_, "");
    EXPECT_EQ(menu.comando_, "");
  }
  // The key is compared trimmed and upper-cased, whatever the group says.
  Menu menu;
  menu.Select("Liquidación", "PUDR:LIQCNV");
  menu.list_.Current().MODULO = "Otro";
  menu.list_.Current().PROCEDIMIENTO = "rvjel   ";
  menu.Activate();
  EXPECT_THAT(menu.journal_.LinesStartingWith("run "), ElementsAre("run program=RvJEL.exe"));
  ASSERT_TRUE(menu.journal_.WaitFor("program ended program=RvJEL.exe"));
}

// The stand-in itself refuses a line that is not five fields, without echoing any of them.
TEST_F(Administration, TheProgramRefusesALineThatIsNotFiveFields) {
  for (const char* line : {"RvJEL.exe ana,s3cr3t,1,G01", "RvJEL.exe ana,s3cr3t,1,G01,ACME,x",
                           "RvJEL.exe"}) {
    SCOPED_TRACE(line);
    Journal journal;
    ASSERT_TRUE(qx::runtime::RunProgram(line));
    ASSERT_TRUE(journal.WaitFor("program ended program=RvJEL.exe"));
    EXPECT_THAT(journal.LinesStartingWith("program ended"),
                ElementsAre("program ended program=RvJEL.exe status=2"));
    EXPECT_THAT(Recorded(), IsEmpty());
  }
}

}  // namespace

namespace {

// The tests' probe in the program folder: what the module's line delivers, byte for byte.
TEST(AdministrationLine, TheProgramReceivesTheModulesLineByteForByte) {
  qx::testing::ProbePipe probe;
  qx::runtime::SetProgramFolder(qx::testing::kProbeFolder);
  const std::string marker = probe.folder() + "/shell-ran";
  struct Case {
    const char* what;
    std::string password;  // UTF-8
  };
  const Case cases[] = {
      {"ordinary", "s3cr3t-Ñu"},
      {"empty", ""},
      {"two blanks", "p  w"},
      {"a tab", "p\tw"},
      {"a quote", "pa\"ss"},
      {"a quoted pair", "\"p w\""},
      {"an escaped quote", "a\\\"b"},
      {"an apostrophe", "bob'"},
      {"a semicolon", "a;touch " + marker},
      {"a command substitution", "$(touch " + marker + ")"},
      {"backquotes", "`touch " + marker + "`"},
      {"a pipe", "a|touch " + marker},
      {"255 characters", std::string(255, 'x')},
      {"blanks at the end", "pw  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Menu menu({.usuario = "ana", .password = c.password});
    ASSERT_TRUE(probe.Arm());
    menu.Activate("Modulo de Administracion", "RVJEL");
    const std::optional<qx::testing::ProbeReport> report = probe.Read(kPatience);
    ASSERT_TRUE(report.has_value()) << "the program never reported";
    // What the line must hold, built apart from the module, and cut at the field's 255.
    std::string line = "RvJEL.exe ana," + qx::FromUtf8(c.password) + ",1,G01,ACME";
    line.resize(std::min<std::size_t>(line.size(), 255));
    EXPECT_EQ(menu.comando_.Trimmed(), line);
    EXPECT_THAT(report->arguments, ElementsAre(line.substr(std::string_view("RvJEL.exe ").size())));
    EXPECT_EQ(report->facts.at("ppid"), std::to_string(::getpid())) << "a shell stood between";
    ASSERT_TRUE(menu.journal_.WaitFor("program ended program=RvJEL.exe"));
    EXPECT_THAT(menu.journal_.LinesStartingWith("run "), ElementsAre("run program=RvJEL.exe"));
  }
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a shell ran";
  qx::runtime::SetProgramFolder("");
}

}  // namespace
