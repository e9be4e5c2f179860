// The tree menu run live and headless with the host's services stood in: how it opens (the
// access check, the tree reopened at the calling procedure, the host's button flag, the view-only
// request), how it answers its window's events and accepted controls, and control security.
// Each menu runs on a thread of its own and is closed at the end; a menu that does not end in
// time fails the program rather than hang it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "GH71/watchdog.h"
#include "gh71/classes.h"
#include "gh71/window_manager.h"
#include "qx/headless/headless_presenter.h"
#include "qx/literal.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"
#include "qxdrm/host/services.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"
#include "qxdrm/window/bindings.h"
#include "qxdrm/window/tree_app.h"
#include "qxdrm/window/tree_app_call.h"
#include "qxdrm/window/tree_app_definition.h"
#include "qxdrm/window/tree_app_window.h"

namespace qxdrm::window {
namespace {

using namespace std::chrono_literals;
namespace prop = qx::runtime::prop;
namespace event = qx::runtime::event;
namespace key = qx::runtime::key;
namespace button = qx::runtime::button;
using qx::operator""_w1252;

// At namespace scope: clang 14 crashes on this literal inside a test body.
constexpr std::string_view kLiquidacion = "Liquidación"_w1252;
using qx::runtime::ControlSnapshot;
using qx::runtime::WindowSnapshot;
using standins::Question;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using Snapshot = qx::headless::HeadlessPresenter::Snapshot;

constexpr std::chrono::seconds kTimeout{5};
constexpr std::string_view kProcedure = "Qxdrm:TreeApp";
// KPZ:APLICACION and KPZ:GRUPO as the service receives them: at their full width.
constexpr std::string_view kAplicacion = "FACT        ";
constexpr std::string_view kGrupo = "G1  ";

// The five controls that control security covers, by name and number, in their order.
struct Covered {
  std::string_view name;
  std::int32_t control;
};
constexpr Covered kCovered[] = {{"?Button1", 1}, {"?loc:find", 6}, {"?Button7", 8},
                                {"?Button4", 9}, {"?Button8", 10}};
constexpr std::int32_t kNeverCovered[] = {2, 3, 4, 5, 7};

// GlobalRequest, GlobalResponse and VCRRequest of the menu's thread. Set before the menu's
// thread starts and read after it ends, so nothing here is shared while it runs.
class ThreadGlobalsStandin : public host::ThreadGlobals {
 public:
  std::uint8_t GlobalRequest() const override { return request_; }
  void SetGlobalRequest(std::uint8_t value) override { request_ = value; }
  std::uint8_t GlobalResponse() const override { return response_; }
  void SetGlobalResponse(std::uint8_t value) override { response_ = value; }
  std::uint8_t* VCRRequest() override { return &vcr_request_; }

 private:
  std::uint8_t request_ = 0;
  std::uint8_t response_ = 0;
  std::uint8_t vcr_request_ = 0;
};

// A menu's thread, joined within a time limit. A menu that does not return in time cannot be
// recovered, nor left running against the test's objects: the program fails.
class MenuThread {
 public:
  explicit MenuThread(std::function<void()> body) : thread_(std::move(body)) {}
  ~MenuThread() { Join(); }
  MenuThread(const MenuThread&) = delete;
  MenuThread& operator=(const MenuThread&) = delete;

  void Join() {
    if (!thread_.joinable()) return;
    gh71::testing_support::Watchdog watchdog("the menu's return", kTimeout);
    thread_.join();
  }

 private:
  std::thread thread_;
};

// What TreeApp assembles for one call, kept where a test can reach the window: the host posts
// its events 400h and 99999 to the menu's window, which TreeApp keeps to itself.
struct AssembledCall {
  AssembledCall(const ModuleServices& module, const host::Services& host)
      : rows(call.QPRC),
        exact(call.LOC.EXACT),
        find(call.LOC.FIND),
        window(TreeAppDefinition(), {{kList1, &rows, nullptr},
                                     {kExact, nullptr, &exact},
                                     {kFind, nullptr, &find},
                                     {kList2, &rows, nullptr}}),
        manager(call, window, toolbar, module, host) {}

  TreeAppCall call;
  MenuRows rows;
  FlagField exact;
  TextField<255> find;
  qx::runtime::Window window;
  gh71::ToolbarClass toolbar;
  TreeAppWindow manager;
};

// One menu with its own stand-ins, front end and journal. The user ANA of group G1 in
// application FACT, with one right, a blank calling procedure and every key allowed, unless a
// test says otherwise before starting it.
class Menu {
 public:
  Menu() {
    kpz.Edit([](standins::KpzValues& v) {
      v.USUARIO = "ANA";
      v.APLICACION = "FACT";
      v.GRUPO = "G1";
      v.CNFOPCION = "5.2";
      v.A_ADI = 1;
    });
  }
  ~Menu() {
    if (thread_) {
      if (window_id_ != 0 && !presenter.IsClosed(window_id_)) {
        // Posted rather than clicked, so that a hidden menu closes too.
        if (assembled_) {
          assembled_->window.Post(event::kCloseWindow);
        } else {
          presenter.CloseBox(window_id_);
        }
      }
      thread_.reset();
    }
    qx::runtime::JoinStartedThreads();
    while (qx::runtime::TakeNotification()) {
    }
  }
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // TreeApp as the host calls it, on a thread of its own. The menu's window once its Init is
  // through, or nullptr when it did not open in time.
  Snapshot Start() {
    thread_.emplace([this] { TreeApp(module_, services_); });
    return AwaitOpen();
  }
  // The same call assembled here, so that the test can post to the window; `run` drives the
  // window manager (its Run without arguments by default).
  Snapshot StartAssembled(std::function<void(TreeAppWindow&)> run = {}) {
    assembled_.emplace(module_, services_);
    thread_.emplace([this, run = std::move(run)] {
      if (run) {
        run(assembled_->manager);
      } else {
        thread_globals.SetGlobalResponse(assembled_->manager.Run());
      }
    });
    return AwaitOpen();
  }
  // TreeApp for a menu that is expected never to open its window: returns once it returned.
  void RunRefused() {
    thread_.emplace([this] { TreeApp(module_, services_); });
    thread_->Join();
  }

  // A snapshot published once every input given before has been handled: the window resized
  // to a size of its own, as input queued behind the rest. Only for a shown window: a hidden
  // one takes no input.
  Snapshot Sync() {
    const std::int32_t width = 400 + ++syncs_;
    if (!presenter.Resize(window_id_, width, 500)) return nullptr;
    return presenter.WaitFor(window_id_, [width](const WindowSnapshot& s) {
      return s.rect.width == width && s.rect.height == 500;
    });
  }
  Snapshot WaitFor(const qx::headless::HeadlessPresenter::Predicate& predicate) const {
    return presenter.WaitFor(window_id_, predicate);
  }
  // Posts as the host does; only for a call started with StartAssembled.
  void HostPost(std::int32_t host_event) { assembled_->window.Post(host_event); }

  // The close box, and the menu's return. True when the menu closed and its response says so.
  bool Close() {
    if (!presenter.CloseBox(window_id_) || !presenter.WaitClosed(window_id_)) return false;
    thread_->Join();
    return thread_globals.GlobalResponse() == gh71::response::kCancelled;
  }

  std::int32_t Id() const { return window_id_; }
  // The call's variables: only once the menu has closed.
  const TreeAppCall& Call() const { return assembled_->call; }

  // The window's own property settings, in order, as "7A47h=19".
  std::vector<std::string> WindowPropertyLines() const {
    const std::string head = "window P1$WINDOW property control=0 ";
    std::vector<std::string> out;
    for (const std::string& line : journal.LinesStartingWith(head)) {
      out.push_back(line.substr(head.size()));
    }
    return out;
  }

  // Declared first: they outlive the menu's thread, which uses all of them.
  qx::journal::Recorder journal;
  qx::headless::HeadlessPresenter presenter{kTimeout};
  standins::SecurityStandin security;
  standins::KpzGlobalsStandin kpz;
  standins::GloGlobalsStandin glo;
  standins::SystemVariablesStandin variables;
  ThreadGlobalsStandin thread_globals;

 private:
  Snapshot AwaitOpen() {
    const Snapshot first =
        presenter.WaitFor([](const WindowSnapshot& s) { return s.label == "P1$WINDOW"; });
    if (first == nullptr) return nullptr;
    window_id_ = first->window_id;
    return Sync();
  }

  gh71::ErrorClass errors_;
  gh71::TranslatorClass translator_;
  ModuleServices module_{&errors_, translator_};
  host::Services services_{security, kpz, glo, variables, &thread_globals};
  std::optional<AssembledCall> assembled_;
  std::optional<MenuThread> thread_;
  std::int32_t window_id_ = 0;
  std::int32_t syncs_ = 0;
};

const ControlSnapshot& Tree(const WindowSnapshot& s) { return *s.Control(kList1); }

// The row (from 1) of the first entry with this text, after an entry with the text `after`
// when that is given; 0 for none.
std::int32_t RowOf(const WindowSnapshot& s, std::string_view text, std::string_view after = {}) {
  const auto& rows = Tree(s).rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].text != text) continue;
    if (after.empty() || (i > 0 && rows[i - 1].text == after)) {
      return static_cast<std::int32_t>(i + 1);
    }
  }
  return 0;
}

bool Expanded(const WindowSnapshot& s) {
  for (const auto& row : Tree(s).rows) {
    if (row.level < 0) return false;
  }
  return !Tree(s).rows.empty();
}

std::string Property(const WindowSnapshot& s, std::int32_t property) {
  const auto found = s.properties.find(property);
  return found == s.properties.end() ? "unset" : found->second;
}

std::vector<Question> QuestionsNamed(const standins::SecurityStandin& security,
                                     std::string_view operation) {
  std::vector<Question> out;
  for (const Question& q : security.Questions()) {
    if (q.operation == operation) out.push_back(q);
  }
  return out;
}

// The procedures started on threads of their own, by exported name, in order.
std::vector<std::string> StartedProcedures(const Menu& menu) {
  const std::string head = "thread start procedure=";
  std::vector<std::string> out;
  for (const std::string& line : menu.journal.LinesStartingWith(head)) {
    out.push_back(line.substr(head.size(), line.find(' ', head.size()) - head.size()));
  }
  return out;
}

// --- Opening -------------------------------------------------------------------------------

TEST(TreeAppInit, ReopensTheTreeAtTheProcedureItWasCalledFrom) {
  struct Case {
    const char* proceso;
    bool reopened;  // expanded, with "Convenios" of "Registro" selected
  };
  const Case cases[] = {
      {"Qx1dr:BrwCNV", true},
      {"qx1dr:brwcnv", true},  // upper-cased before the lookup
      {"", false},
      {"Qx9dr:Ninguno", false},  // names no entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proceso);
    Menu menu;
    menu.kpz.Edit([&](standins::KpzValues& v) { v.PROCESO = c.proceso; });
    const Snapshot opened = menu.Start();
    ASSERT_NE(opened, nullptr);
    const std::int32_t convenios = RowOf(*opened, "Convenios", "Terceros");
    const std::int32_t facturacion = RowOf(*opened, "Facturacion");
    ASSERT_NE(convenios, 0);
    ASSERT_NE(facturacion, 0);
    if (c.reopened) {
      EXPECT_TRUE(Expanded(*opened));
      EXPECT_EQ(Tree(*opened).selected_row, convenios);
    } else {
      EXPECT_LT(Tree(*opened).rows[facturacion - 1].level, 0) << "the tree stays collapsed";
      EXPECT_LE(Tree(*opened).selected_row, 1);
    }
    EXPECT_EQ(menu.kpz.Values().PROCESO, kProcedure);
    EXPECT_TRUE(menu.Close());
  }
}

TEST(TreeAppInit, AUserWhoMayNotRunTheMenuNeverSeesIt) {
  Menu menu;
  menu.security.Allow(kProcedure, false);
  menu.presenter.KeepAllSnapshots(true);
  menu.thread_globals.SetGlobalRequest(2);
  menu.RunRefused();

  EXPECT_THAT(menu.presenter.AllSnapshots(), IsEmpty()) << "no window was shown";
  EXPECT_THAT(menu.security.Questions(),
              ElementsAre(Question{"O_VERIFI", {"ANA", std::string(kAplicacion),
                                                std::string(kProcedure)}}))
      << "LEERSPR is never asked";
  EXPECT_THAT(menu.journal.LinesStartingWith("notify"), IsEmpty());
  EXPECT_FALSE(qx::runtime::TakeNotification().has_value());
  EXPECT_EQ(menu.kpz.Values().PROCESO, kProcedure);
  EXPECT_EQ(menu.thread_globals.GlobalRequest(), 0);
  EXPECT_EQ(menu.thread_globals.GlobalResponse(), gh71::response::kCancelled);
}

TEST(TreeAppInit, AnSInTheHostsFirstButtonFlagHidesTheUserDefinedButton) {
  struct Case {
    const char* boton;
    bool hidden;
  };
  const Case cases[] = {{"S", true}, {"SNN", true}, {"s", false}, {"", false}, {" S", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("GLO:BOTON \"") + c.boton + "\"");
    Menu menu;
    menu.glo.Edit([&](standins::GloValues& v) { v.BOTON = c.boton; });
    const Snapshot opened = menu.Start();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Control(kButton1)->hidden, c.hidden);
    EXPECT_EQ(Property(*opened, prop::k7A48), c.hidden ? "16" : "unset");
    EXPECT_EQ(Property(*opened, prop::k7A47), c.hidden ? "19" : "unset");
    EXPECT_TRUE(menu.Close());
  }
}

// The base class calls Run with a number and a request once the manager has been set up;
// here the test does, after Init.
TEST(TreeAppInit, AUserWithoutRightsIsOnlyEverAskedToView) {
  struct Case {
    std::uint8_t adi, mod, bor, veronly;
    const char* request;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "request=6"},
      {1, 0, 0, 0, "request=2"},
      {0, 0, 0, 1, "request=2"},
      {0, 3, 1, 0, "request=2"},
      // Rights that would add up to 256 in one byte are still rights.
      {128, 128, 0, 0, "request=2"},
      {255, 1, 0, 0, "request=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Menu menu;
    menu.kpz.Edit([&](standins::KpzValues& v) {
      v.A_ADI = c.adi;
      v.A_MOD = c.mod;
      v.A_BOR = c.bor;
      v.A_VERONLY = c.veronly;
    });
    const Snapshot opened = menu.StartAssembled([&menu](TreeAppWindow& manager) {
      if (manager.Init() != gh71::level::kBenign) return;
      menu.thread_globals.SetGlobalResponse(manager.Run(7, gh71::request::kChange));
    });
    ASSERT_NE(opened, nullptr);
    const auto runs = menu.journal.LinesStartingWith("WindowManager Run");
    ASSERT_FALSE(runs.empty());
    EXPECT_THAT(runs.front(), testing::EndsWith(std::string("number=7 ") + c.request));
    EXPECT_TRUE(menu.Close());
  }
}

// --- Control security ------------------------------------------------------------------------

TEST(ControlSecurity, TheAnswerForAControlHidesOrDisablesIt) {
  struct Case {
    const char* leerspr;
    std::uint8_t request;
    const char* leerscc;
    bool hidden, disabled;
  };
  const Case cases[] = {
      // Switched off: LEERSCC is not asked and nothing changes.
      {"", 0, "1D", false, false},
      {"0", 0, "1D", false, false},
      {" 1", 0, "1D", false, false},
      {"2", 2, "2X", false, false},
      // "1": disabled for a D in either case, hidden for anything else.
      {"1", 0, "1D", false, true},
      {"10", 0, "1d", false, true},
      {"1", 0, "1DX", false, true},
      {"1", 0, "1 ", true, false},
      {"1", 0, "1", true, false},
      {"1", 0, "1X", true, false},
      // "2": disabled only when called to change, and then only with a second character.
      {"1", 0, "2X", false, false},
      {"1", 1, "2X", false, false},
      {"1", 2, "2X", false, true},
      {"1", 2, "2d", false, true},
      {"1", 2, "2 ", false, false},
      {"1", 2, "2", false, false},
      // Anything else restricts nothing.
      {"1", 2, "3D", false, false},
      {"1", 2, "", false, false},
      {"1", 2, " 1", false, false},
      {"1", 2, "D1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LEERSPR \"") + c.leerspr + "\", request " +
                 std::to_string(c.request) + ", LEERSCC \"" + c.leerscc + "\"");
    Menu menu;
    menu.security.SetLEERSPR(kProcedure, c.leerspr);
    for (const Covered& covered : kCovered) menu.security.SetLEERSCC(covered.name, c.leerscc);
    menu.thread_globals.SetGlobalRequest(c.request);
    const Snapshot opened = menu.Start();
    ASSERT_NE(opened, nullptr);

    for (const Covered& covered : kCovered) {
      SCOPED_TRACE(covered.name);
      EXPECT_EQ(opened->Control(covered.control)->hidden, c.hidden);
      EXPECT_EQ(opened->Control(covered.control)->disabled, c.disabled);
    }
    for (const std::int32_t other : kNeverCovered) {
      EXPECT_FALSE(opened->Control(other)->hidden) << other;
      EXPECT_FALSE(opened->Control(other)->disabled) << other;
    }
    std::vector<Question> expected;
    if (c.leerspr[0] == '1') {
      for (const Covered& covered : kCovered) {
        expected.push_back({"LEERSCC",
                            {std::string(kAplicacion), std::string(kProcedure),
                             std::string(covered.name), std::string(kGrupo)}});
      }
    }
    EXPECT_THAT(QuestionsNamed(menu.security, "LEERSCC"), ElementsAreArray(expected));
    EXPECT_TRUE(menu.Close());
  }
}

TEST(ControlSecurity, EachNameRestrictsItsOwnControl) {
  for (const Covered& restricted : kCovered) {
    SCOPED_TRACE(restricted.name);
    Menu menu;
    menu.security.SetLEERSPR(kProcedure, "1");
    menu.security.SetLEERSCC(restricted.name, "1X");
    const Snapshot opened = menu.Start();
    ASSERT_NE(opened, nullptr);
    for (const ControlSnapshot& control : opened->controls) {
      EXPECT_EQ(control.hidden, control.number == restricted.control) << control.number;
    }
    EXPECT_TRUE(menu.Close());
  }
}

TEST(ControlSecurity, AButtonHiddenByTheHostFlagStaysHiddenWhenAlsoDisabled) {
  Menu menu;
  menu.glo.Edit([](standins::GloValues& v) { v.BOTON = "S"; });
  menu.security.SetLEERSPR(kProcedure, "1");
  menu.security.SetLEERSCC("?Button1", "1D");
  const Snapshot opened = menu.Start();
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->Control(kButton1)->hidden);
  EXPECT_TRUE(opened->Control(kButton1)->disabled);
  EXPECT_TRUE(menu.Close());
}

// The definition tool receives the five names whether control security is on or not; what it
// defines applies from the next opening of the menu on.
TEST(ControlSecurity, TheDefinitionToolGetsTheFiveCoveredNamesInOrder) {
  for (const char* leerspr : {"", "1"}) {
    SCOPED_TRACE(std::string("LEERSPR \"") + leerspr + "\"");
    Menu menu;
    menu.security.SetLEERSPR(kProcedure, leerspr);
    ASSERT_NE(menu.Start(), nullptr);
    for (const Covered& covered : kCovered) menu.security.SetLEERSCC(covered.name, "1X");
    menu.security.ClearQuestions();
    menu.presenter.AnswerNext(button::kYes);
    ASSERT_TRUE(menu.presenter.Key(menu.Id(), key::kAltF12));
    const Snapshot after = menu.Sync();
    ASSERT_NE(after, nullptr);
    EXPECT_THAT(QuestionsNamed(menu.security, "KPZ045"),
                ElementsAre(Question{"KPZ045",
                                     {"?Button1", "?loc:find", "?Button7", "?Button4",
                                      "?Button8", "fields=0"}}));
    EXPECT_THAT(QuestionsNamed(menu.security, "LEERSCC"), IsEmpty());
    for (const Covered& covered : kCovered) {
      EXPECT_FALSE(after->Control(covered.control)->hidden) << covered.name;
    }
    EXPECT_TRUE(menu.Close());
  }
}

// --- The window's own events -----------------------------------------------------------------

// The tree list keeps the margins the definition gives it, 5 units to the right and bottom
// edges of the client area, whatever room the window is given; the window's size, which the
// menu reads, includes the frame.
TEST(TreeAppEvents, TheTreeListFollowsTheWindowsSize) {
  struct Case {
    const char* what;
    std::int32_t width, height;  // the room for the client area
    qx::runtime::Rect tree;
  };
  const Case sizes[] = {
      {"the definition's size", 217, 374, {3, 71, 209, 298}},
      {"a window of 300 x 400, frame included", 300 - qx::runtime::kFrameWidth,
       400 - qx::runtime::kFrameHeight, {3, 71, 291, 311}},
      {"300 x 400 of room", 300, 400, {3, 71, 292, 324}},
      {"the smallest size", 1, 1, {3, 71, 112, 84}},
      {"wide and low", 1000, 90, {3, 71, 992, 84}},
  };
  Menu menu;
  ASSERT_NE(menu.Start(), nullptr);
  for (const Case& c : sizes) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(menu.presenter.Resize(menu.Id(), c.width, c.height));
    const std::int32_t client_width = std::max(c.width, qx::runtime::kSmallestClientWidth);
    const std::int32_t client_height = std::max(c.height, qx::runtime::kSmallestClientHeight);
    const Snapshot resized = menu.WaitFor([&](const WindowSnapshot& s) {
      return s.rect.width == client_width && s.rect.height == client_height &&
             Tree(s).rect == c.tree;
    });
    ASSERT_NE(resized, nullptr) << "the tree list never took " << c.tree.width << " x "
                                << c.tree.height;
    const qx::runtime::Rect tree = Tree(*resized).rect;
    EXPECT_EQ(client_width - (tree.x + tree.width), 5);
    EXPECT_EQ(client_height - (tree.y + tree.height), 5);
  }
  EXPECT_TRUE(menu.Close());
}

// The host's user event, then its show request and an input to wait on: only the first may
// set 7A47h, 7A48h and 7C97h; the show request always sets 7C65h to 0 once.
TEST(TreeAppEvents, TheHostsUserEventShowsTheMenuWhenItsFieldIsSet) {
  struct Case {
    std::int32_t qvaria;
    bool hidden_before;
    std::vector<std::string> lines;  // the window's property settings from the user event on
  };
  const Case cases[] = {
      {0, false, {"7C65h=0"}},
      {0, true, {"7C65h=0"}},
      {7, false, {"7A47h=19", "7A48h=16", "7A47h=19", "7A48h=16", "7C97h=1", "7C65h=0"}},
      {-1, true,
       {"7A47h=19", "7A48h=16", "7A47h=17", "7A48h=1", "7C65h=0", "7A47h=19", "7A48h=16",
        "7C97h=1", "7C65h=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("QVARIA " + std::to_string(c.qvaria) +
                 (c.hidden_before ? ", hidden" : ", shown"));
    Menu menu;
    menu.glo.Edit([&](standins::GloValues& v) { v.QVARIA_AT_317 = c.qvaria; });
    ASSERT_NE(menu.StartAssembled(), nullptr);
    if (c.hidden_before) {
      ASSERT_TRUE(menu.presenter.Click(menu.Id(), kButton4));
      ASSERT_NE(menu.WaitFor([](const WindowSnapshot& s) { return s.hidden; }), nullptr);
    }
    menu.journal.Clear();
    menu.HostPost(event::kUser);
    menu.HostPost(event::kShowMenu);
    const Snapshot after = menu.Sync();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->hidden);
    EXPECT_THAT(menu.WindowPropertyLines(), ElementsAreArray(c.lines));
    EXPECT_TRUE(menu.Close());
  }
}

TEST(TreeAppEvents, AltF11OpensTheFieldToolForThisProcedure) {
  Menu menu;
  ASSERT_NE(menu.StartAssembled(), nullptr);
  menu.security.ClearQuestions();
  menu.journal.Clear();
  ASSERT_TRUE(menu.presenter.Key(menu.Id(), key::kAltF11));
  const Snapshot after = menu.Sync();
  ASSERT_NE(after, nullptr);
  EXPECT_THAT(menu.security.Questions(),
              ElementsAre(Question{"O_TRAERTF", {"Qxdrm_TreeApp", std::string(kAplicacion),
                                                 "Qxdrm", std::string(kProcedure)}}));
  EXPECT_THAT(menu.presenter.Messages(), IsEmpty());
  EXPECT_THAT(menu.WindowPropertyLines(), IsEmpty());
  EXPECT_FALSE(after->hidden);
  EXPECT_TRUE(menu.Close());
  EXPECT_EQ(menu.Call().LOC.NOMBREPROC, "Qxdrm_TreeApp");
}

TEST(TreeAppEvents, AltF12AsksBeforeOpeningTheDefinitionTool) {
  struct Case {
    std::int32_t answer;
    bool tool_allowed;
    std::vector<std::string> asked;  // the service's operations, in order
    const char* proceso;             // KPZ:PROCESO afterwards
  };
  const Case cases[] = {
      {button::kYes, true, {"O_VERIFI", "KPZ045"}, "Qxdrm:TreeApp"},
      {button::kYes, false, {"O_VERIFI"}, "Qxdrm:TreeApp"},
      {button::kCancel, true, {}, "Otro:Proceso"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer) + (c.tool_allowed ? " allowed" : " refused"));
    Menu menu;
    menu.kpz.Edit([](standins::KpzValues& v) { v.CNFOPCION = "5.2 build 7"; });
    menu.security.Allow("KPZ045", c.tool_allowed);
    ASSERT_NE(menu.Start(), nullptr);
    // Another menu opened meanwhile: only the answer Yes claims KPZ:PROCESO again.
    menu.kpz.SetPROCESO("Otro:Proceso");
    menu.security.ClearQuestions();
    menu.presenter.AnswerNext(c.answer);
    ASSERT_TRUE(menu.presenter.Key(menu.Id(), key::kAltF12));
    ASSERT_NE(menu.Sync(), nullptr);

    const auto messages = menu.presenter.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Define Seguridad en Qxdrm| para el Procedimiento :| ? Qxdrm:TreeApp");
    EXPECT_EQ(messages[0].caption, "QXDRM VERSION 5.2 build 7");
    EXPECT_EQ(messages[0].icon, qx::runtime::Icon::kExclamation);
    EXPECT_EQ(messages[0].buttons, 66);
    EXPECT_EQ(messages[0].default_button, 64);
    EXPECT_EQ(messages[0].style, 2);

    std::vector<std::string> asked;
    for (const Question& q : menu.security.Questions()) asked.push_back(q.operation);
    EXPECT_THAT(asked, ElementsAreArray(c.asked));
    if (!c.asked.empty()) {
      EXPECT_EQ(menu.security.Questions()[0],
                (Question{"O_VERIFI", {"ANA", std::string(kAplicacion), "KPZ045"}}));
    }
    EXPECT_EQ(menu.kpz.Values().PROCESO, c.proceso);
    EXPECT_TRUE(menu.Close());
  }
}

// --- A new selection ---------------------------------------------------------------------------

TEST(TreeAppEvents, ANewSelectionInTheTreePutsItsTextInTheSearchEntry) {
  Menu menu;
  const Snapshot opened = menu.Start();
  ASSERT_NE(opened, nullptr);
  const std::string liquidacion(kLiquidacion);
  struct Step {
    const char* typed;  // typed into the search entry first, when given
    std::int32_t list;
    std::int32_t row;
    std::string find;  // control 6 afterwards
  };
  const std::vector<Step> steps = {
      {nullptr, kList1, RowOf(*opened, "Facturacion"), "Facturacion"},
      {"conv", kList1, RowOf(*opened, liquidacion), liquidacion},  // in a collapsed branch
      {"conv", kList2, RowOf(*opened, "Consultas"), "conv"},  // the drop-down list: unchanged
      {nullptr, kList1, RowOf(*opened, "Convenios", "Terceros"), "Convenios"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.find + " from list " + std::to_string(step.list));
    ASSERT_NE(step.row, 0);
    if (step.typed != nullptr) {
      ASSERT_TRUE(menu.presenter.Type(menu.Id(), kFind, step.typed));
    }
    ASSERT_TRUE(menu.presenter.Choose(menu.Id(), step.list, step.row));
    const Snapshot after = menu.Sync();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Control(kFind)->value, step.find);
  }
  EXPECT_TRUE(menu.Close());
}

// --- Accepted controls -------------------------------------------------------------------------

TEST(TreeAppAccepted, TheUserDefinedButtonStartsTheBatchBrowserWithoutKeepingIt) {
  Menu menu;
  ASSERT_NE(menu.StartAssembled(), nullptr);
  menu.journal.Clear();
  ASSERT_TRUE(menu.presenter.Click(menu.Id(), kButton1));
  ASSERT_NE(menu.Sync(), nullptr);
  std::vector<std::string> steps;
  for (const std::string& line : menu.journal.Lines()) {
    if (line.starts_with("WindowManager Update") || line.starts_with("thread start") ||
        line.starts_with("WindowManager Reset")) {
      steps.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    }
  }
  EXPECT_THAT(steps, ElementsAre("WindowManager Update", "thread start", "WindowManager Reset"));
  const auto started = menu.journal.LinesStartingWith("thread start");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_THAT(started[0], HasSubstr("procedure=QXHNT:BRWBAT stack=25000 parameter=-"));
  EXPECT_THAT(menu.journal.LinesStartingWith("WindowManager Reset"),
              ElementsAre(testing::EndsWith(" force=0")));
  EXPECT_TRUE(menu.Close());
  EXPECT_EQ(menu.Call().LOC.HILO, 0);
}

TEST(TreeAppAccepted, TheTreeListActivatesTheSelectedEntry) {
  struct Case {
    std::string entry;  // the row chosen first; none when empty
    bool activated;
    std::vector<std::string> started;  // procedures started on threads of their own
  };
  const Case cases[] = {
      {"", false, {}},
      {"Consultas", true, {}},  // a grouping node starts nothing
      {std::string(kLiquidacion), true, {"PUDR:LIQCNV"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.empty() ? "no row selected" : c.entry);
    Menu menu;
    const Snapshot opened = menu.StartAssembled();
    ASSERT_NE(opened, nullptr);
    const std::int32_t row = c.entry.empty() ? 0 : RowOf(*opened, c.entry);
    if (row != 0) {
      ASSERT_TRUE(menu.presenter.Choose(menu.Id(), kList1, row));
    }
    ASSERT_NE(menu.Sync(), nullptr);
    menu.journal.Clear();
    ASSERT_TRUE(menu.presenter.Click(menu.Id(), kList1));
    const Snapshot after = menu.Sync();
    ASSERT_NE(after, nullptr);

    EXPECT_EQ(Tree(*after).selected_row, row);
    EXPECT_EQ(Property(*after, prop::k7C86), c.activated ? "10" : "0");
    EXPECT_THAT(menu.journal.LinesStartingWith("WindowManager Update"),
                testing::SizeIs(c.activated ? 1 : 0));
    EXPECT_THAT(StartedProcedures(menu), ElementsAreArray(c.started));
    EXPECT_TRUE(menu.Close());
    EXPECT_EQ(menu.Call().LOC.SELECCION, row);
  }
}

TEST(TreeAppAccepted, AChoiceInTheDropDownListIsSelectedInTheTreeAndActivatedWhenExact) {
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact" : "not exact");
    Menu menu;
    const Snapshot opened = menu.Start();
    ASSERT_NE(opened, nullptr);
    const std::int32_t row = RowOf(*opened, "Convenios", "Terceros");
    ASSERT_NE(row, 0);
    if (exact) {
      ASSERT_TRUE(menu.presenter.Toggle(menu.Id(), kExact));
    }
    ASSERT_TRUE(menu.presenter.DoubleClick(menu.Id(), kList2, row));
    // The exact choice posts the tree list's accepted event behind the first input waited on.
    ASSERT_NE(menu.Sync(), nullptr);
    const Snapshot after = menu.Sync();
    ASSERT_NE(after, nullptr);

    EXPECT_TRUE(Expanded(*after));
    EXPECT_EQ(Tree(*after).selected_row, row);
    EXPECT_EQ(after->focus, kList1);
    EXPECT_EQ(Property(*after, prop::k7C86), exact ? "10" : "0") << "activated only when exact";
    EXPECT_THAT(StartedProcedures(menu),
                ElementsAreArray(exact ? std::vector<std::string>{"QX1DR:BRWCNV"}
                                       : std::vector<std::string>{}));
    EXPECT_TRUE(menu.Close());
  }
}

TEST(TreeAppAccepted, ExpandAllThenCollapseAll) {
  Menu menu;
  const Snapshot opened = menu.Start();
  ASSERT_NE(opened, nullptr);
  ASSERT_FALSE(Expanded(*opened));

  ASSERT_TRUE(menu.presenter.Click(menu.Id(), kButton7));
  const Snapshot expanded = menu.Sync();
  ASSERT_NE(expanded, nullptr);
  EXPECT_TRUE(Expanded(*expanded));

  ASSERT_TRUE(menu.presenter.Click(menu.Id(), kButton8));
  const Snapshot collapsed = menu.Sync();
  ASSERT_NE(collapsed, nullptr);
  EXPECT_FALSE(Expanded(*collapsed));
  std::vector<std::int32_t> levels, initial_levels;
  for (const auto& r : Tree(*collapsed).rows) levels.push_back(r.level);
  for (const auto& r : Tree(*opened).rows) initial_levels.push_back(r.level);
  EXPECT_EQ(levels, initial_levels);

  EXPECT_THAT(menu.journal.LinesStartingWith("WindowManager Update"), testing::SizeIs(2));
  EXPECT_TRUE(menu.Close());
}

TEST(TreeAppAccepted, TheSearchEntryFindsAndShowsTheEntry) {
  Menu menu;
  const Snapshot opened = menu.Start();
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(menu.presenter.Type(menu.Id(), kFind, "liquid"));
  ASSERT_TRUE(menu.presenter.Click(menu.Id(), kFind));
  // The search posts the tree list's new selection behind the first input waited on.
  ASSERT_NE(menu.Sync(), nullptr);
  const Snapshot found = menu.Sync();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Tree(*found).selected_row, RowOf(*opened, kLiquidacion));
  EXPECT_EQ(found->Control(kFind)->value, kLiquidacion);
  EXPECT_TRUE(menu.Close());
}

// Hidden, the menu takes no input; the host's show request brings it back. Thread 1 learns
// which thread has the work: none before a procedure was started, else the last one.
TEST(TreeAppAccepted, TheHideButtonHidesTheMenuAndTellsThreadOne) {
  for (const bool started_first : {false, true}) {
    SCOPED_TRACE(started_first ? "after a launch" : "before any launch");
    Menu menu;
    const Snapshot opened = menu.StartAssembled();
    ASSERT_NE(opened, nullptr);
    std::string hilo = "0";
    if (started_first) {
      const std::int32_t row = RowOf(*opened, kLiquidacion);
      ASSERT_NE(row, 0);
      ASSERT_TRUE(menu.presenter.DoubleClick(menu.Id(), kList1, row));
      ASSERT_NE(menu.Sync(), nullptr);
      const auto started = menu.journal.LinesStartingWith("thread start");
      ASSERT_EQ(started.size(), 1u);
      hilo = started[0].substr(started[0].rfind('=') + 1);
      ASSERT_NE(hilo, "0");
    }
    menu.journal.Clear();
    ASSERT_TRUE(menu.presenter.Click(menu.Id(), kButton4));
    ASSERT_NE(menu.WaitFor([](const WindowSnapshot& s) { return s.hidden; }), nullptr);
    EXPECT_THAT(menu.journal.LinesStartingWith("WindowManager Update"), testing::SizeIs(1));
    EXPECT_THAT(menu.WindowPropertyLines(), ElementsAre("7C65h=1"));
    EXPECT_THAT(menu.journal.LinesStartingWith("notify"),
                ElementsAre("notify thread=1 code=2 parameter=" + hilo));

    menu.HostPost(event::kShowMenu);
    ASSERT_NE(menu.WaitFor([](const WindowSnapshot& s) { return !s.hidden; }), nullptr);
    EXPECT_TRUE(menu.Close());
  }
}

}  // namespace
}  // namespace qxdrm::window
