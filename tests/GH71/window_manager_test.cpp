// The base window manager running real windows of the runtime: Init, the event loop that hands
// each event to one Take* operation, Kill, and the response Run returns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "gh71/window_manager.h"
#include "qx/headless/headless_presenter.h"
#include "qx/runtime/journal.h"
#include "qx/testing/small_windows.h"
#include "watchdog.h"

namespace gh71 {
namespace {

namespace event = qx::runtime::event;
using qx::runtime::Binding;
using qx::runtime::ControlDefinition;
using qx::runtime::ControlKind;
using qx::runtime::RowSnapshot;
using qx::runtime::WindowDefinition;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::Watchdog;

// Runs a window manager over one small window and compares the operations it received with an
// expected list. RecordingManager notes each overridden call and then passes it to the base class,
// or to the test's own handler. Events come either from a front end on another thread or from
// `after_open`, which queues them before the loop starts reading. Run then drives Init, the loop
// and Kill, after which a test looks at the calls, the response, the window and the journal. The
// last tests call WindowManager directly, with no loop to drive it.
constexpr ControlDefinition kControls[] = {
    {.number = 1, .name = "?OK", .kind = ControlKind::kButton, .rect = {10, 10, 40, 14},
     .text = "&Aceptar"},
    {.number = 2, .name = "?LIST", .kind = ControlKind::kList, .rect = {10, 30, 100, 80},
     .text = "", .list_format = "80L(2)|M~Nombre~"},
};
// Control 2 is the list, so the bindings in the tests name control 2 when they attach their Rows.
constexpr WindowDefinition kDefinition = qx::testing::SmallWindow(
    "GH71$test", "T1$WINDOW", "Prueba", {.x = 0, .y = 0, .width = 200, .height = 150}, kControls);

// Three fixed rows, enough for the scripted test, which picks row 3 and double-clicks row 2. The
// window keeps a pointer to this source, so the tests declare it before the window and it is
// destroyed after it.
class Rows : public qx::runtime::ListSource {
 public:
  std::int32_t RowCount() const override { return 3; }
  RowSnapshot Row(std::int32_t row) const override {
    RowSnapshot snapshot;
    snapshot.text = "fila " + std::to_string(row);
    return snapshot;
  }
};

// What reached the manager: the operation, the current event and the control it concerns
// (the accepted control for TakeAccepted, the field otherwise).
struct Call {
  std::string operation;
  std::int32_t event = 0;
  std::int32_t control = 0;
  // Lets the matchers compare whole calls: an operation reached with the wrong event or control
  // fails as surely as a wrong operation.
  friend bool operator==(const Call&, const Call&) = default;
  // Makes a failed match print readable calls in place of raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.operation << "(" << c.event << ", " << c.control << ")";
  }
};

// A procedure's window manager: opens its window in Init, as procedures do, and records what
// the base class hands it.
class RecordingManager : public WindowManager {
 public:
  // Holds a reference, so the window must outlive the manager; the tests declare the window first.
  explicit RecordingManager(qx::runtime::Window& window) : window_(window) {}

  // When false, `after_open` is skipped as well, since there is no open window to hand it.
  bool open_in_init = true;
  // What Init answers once the base Init has succeeded; kFatal plays a procedure that refuses to
  // run.
  std::uint8_t init_result = level::kBenign;
  // Runs on the window's thread once Init has opened the window.
  std::function<void(qx::runtime::Window&)> after_open;
  // Replaces the base TakeAccepted when set.
  std::function<std::uint8_t(RecordingManager&)> on_accepted;
  std::vector<Call> calls;
  // The request as it stood just after the base Init, which shows whether Run had set it by then.
  std::uint8_t request_in_init = 0;

  std::uint8_t Init() override {
    calls.push_back({"Init"});
    const std::uint8_t result = WindowManager::Init();
    request_in_init = Request();
    // A refusal by the base class wins: nothing is opened and `init_result` is not used.
    if (result != level::kBenign) return result;
    if (open_in_init) {
      Open(window_, nullptr);
      // Events posted here wait behind the window's own opening event, which is why kOpened comes
      // before them in the expected lists.
      if (after_open) after_open(window_);
    }
    // Returned even when the window is already open, so a test can refuse after opening.
    return init_result;
  }
  std::uint8_t Kill() override {
    calls.push_back({"Kill"});
    return WindowManager::Kill();
  }
  std::uint8_t TakeAccepted() override {
    // Recorded before the handler runs, so the entry holds the event as it arrived, whatever the
    // handler then posts or sets.
    calls.push_back({"TakeAccepted", window_.Event(), window_.Accepted()});
    return on_accepted ? on_accepted(*this) : WindowManager::TakeAccepted();
  }
  std::uint8_t TakeNewSelection() override {
    calls.push_back({"TakeNewSelection", window_.Event(), window_.Field()});
    return WindowManager::TakeNewSelection();
  }
  std::uint8_t TakeWindowEvent() override {
    calls.push_back({"TakeWindowEvent", window_.Event(), window_.Field()});
    return WindowManager::TakeWindowEvent();
  }

 private:
  qx::runtime::Window& window_;
};

// Init and Kill are recorded without an event, so both numbers stay 0 and compare equal to these
// constants.
const Call kInit{"Init"};
const Call kKill{"Kill"};
const Call kOpened{"TakeWindowEvent", event::kOpenWindow, 0};
const Call kClosed{"TakeWindowEvent", event::kCloseWindow, 0};

// A person works the window through the front end while the procedure runs on a thread of its
// own, as the host runs a menu.
TEST(WindowManagerRun, APersonsInputReachesItsTakeOperationUntilTheWindowCloses) {
  // Declared first and therefore destroyed last, so the time limit covers the whole test,
  // including the wait and the join below.
  Watchdog watchdog("the scripted window");
  qx::headless::HeadlessPresenter presenter;
  qx::journal::Recorder journal;
  std::promise<void> finished;
  std::uint8_t result = 0;
  std::vector<Call> calls;
  std::string manager_address;
  // The source, window and manager are built, used and destroyed on this thread; the test's thread
  // reaches the window just through the presenter.
  std::thread runner([&] {
    Rows rows;
    qx::runtime::Window window(kDefinition, {Binding{.control = 2, .list = &rows}});
    RecordingManager manager(window);
    // Taken as text while the manager exists; the journal check below runs after it is gone.
    manager_address = qx::journal::Pointer(&manager);
    result = manager.Run();
    // Copied out before the promise is set, because the manager ends with this lambda.
    calls = manager.calls;
    finished.set_value();
  });

  const auto opened = presenter.WaitFor([](const qx::runtime::WindowSnapshot& s) {
    return s.label == "T1$WINDOW";
  });
  // A missing window is reported without leaving the test: an early return would destroy `runner`
  // while it is still joinable, which terminates the program.
  if (opened != nullptr) {
    const std::int32_t id = opened->window_id;
    EXPECT_TRUE(presenter.Click(id, 1));
    EXPECT_TRUE(presenter.Choose(id, 2, 3));
    EXPECT_TRUE(presenter.Resize(id, 300, 200));
    // One double click gives two events for the list, a new selection and then an acceptance, so
    // five inputs lead to six calls between the opening and Kill.
    EXPECT_TRUE(presenter.DoubleClick(id, 2, 2));
    EXPECT_TRUE(presenter.CloseBox(id));
  } else {
    ADD_FAILURE() << "the window never showed";
  }
  finished.get_future().wait();
  // After the join, `result`, `calls` and `manager_address` can be read without a lock.
  runner.join();

  EXPECT_EQ(result, response::kCancelled);
  EXPECT_THAT(calls, ElementsAre(kInit, kOpened, Call{"TakeAccepted", event::kAccepted, 1},
                                 Call{"TakeNewSelection", event::kNewSelection, 2},
                                 Call{"TakeWindowEvent", event::kSized, 0},
                                 Call{"TakeNewSelection", event::kNewSelection, 2},
                                 Call{"TakeAccepted", event::kAccepted, 2}, kClosed, kKill));
  // The match is exact, so the Take operations must add no lines of their own under this prefix.
  // SetResponse stands between Open and Kill because the close is what sets the response here.
  EXPECT_THAT(journal.LinesStartingWith("WindowManager "),
              ElementsAre("WindowManager Run " + manager_address,
                          "WindowManager Init " + manager_address,
                          "WindowManager Open " + manager_address + " window=T1$WINDOW",
                          "WindowManager SetResponse " + manager_address + " value=2",
                          "WindowManager Kill " + manager_address));
}

// Each event goes to one operation: window events (no control) to TakeWindowEvent, a
// control's acceptance and new selection to theirs, and other control events nowhere.
TEST(WindowManagerRun, EachEventReachesOneTakeOperation) {
  struct Case {
    std::int32_t event;
    std::int32_t control;
    std::optional<Call> reaches;
  };
  // The control number decides as much as the event does: an acceptance with control 1 goes to
  // TakeAccepted, while the same event with control 0 counts as a window event. The reverse holds
  // too, since a window-type event carrying a control reaches nothing.
  const Case cases[] = {
      {event::kAccepted, 1, Call{"TakeAccepted", event::kAccepted, 1}},
      {event::kAccepted, 2, Call{"TakeAccepted", event::kAccepted, 2}},
      {event::kNewSelection, 2, Call{"TakeNewSelection", event::kNewSelection, 2}},
      {event::kAccepted, 0, Call{"TakeWindowEvent", event::kAccepted, 0}},
      {event::kUser, 0, Call{"TakeWindowEvent", event::kUser, 0}},
      {event::kShowMenu, 0, Call{"TakeWindowEvent", event::kShowMenu, 0}},
      {event::kSized, 0, Call{"TakeWindowEvent", event::kSized, 0}},
      {event::kUser, 2, std::nullopt},
      {event::kOpenWindow, 1, std::nullopt},
  };
  Watchdog watchdog("the event loop");
  Rows rows;
  qx::runtime::Window window(kDefinition, {Binding{.control = 2, .list = &rows}});
  RecordingManager manager(window);
  manager.after_open = [&](qx::runtime::Window& w) {
    for (const Case& c : cases) w.Post(c.event, c.control);
    // Posted last, so the loop has to get through the whole table before it ends.
    w.Post(event::kCloseWindow);
  };
  EXPECT_EQ(manager.Run(), response::kCancelled);

  // Cases without a destination add nothing here, so an event wrongly handed to some operation
  // shows up as an extra call.
  std::vector<Call> expected = {kInit, kOpened};
  for (const Case& c : cases) {
    if (c.reaches) expected.push_back(*c.reaches);
  }
  expected.push_back(kClosed);
  expected.push_back(kKill);
  EXPECT_THAT(manager.calls, ElementsAreArray(expected));
  EXPECT_FALSE(window.IsOpen());
}

// The loop ends on a close or on a fatal result; Run returns the response set, or cancelled
// when none was. Two acceptances are queued; what the first one does decides the rest.
TEST(WindowManagerRun, RunReturnsTheResponseOnceTheLoopEnds) {
  struct Case {
    const char* name;
    std::function<std::uint8_t(RecordingManager&)> on_accepted;
    std::uint8_t response;  // as the manager holds it at the end; 0 for none
    std::uint8_t result;
    std::vector<Call> calls;
  };
  const Call accepted1{"TakeAccepted", event::kAccepted, 1};
  const Call closed_down{"TakeWindowEvent", event::kCloseDown, 0};
  // Both acceptances are queued before the handler first runs, so what it posts comes after the
  // second one. In the first case that gives accepted, accepted, closed. The handler runs twice
  // and posts two closes, yet one kClosed is expected, because the first close ends the loop and
  // the second is not read. The third case works the same way with kCloseDown.
  const Case cases[] = {
      {"completed, then closed: the close keeps the response",
       [](RecordingManager& m) {
         // The close would otherwise leave the response at cancelled, so getting completed back
         // shows that it does not overwrite one already set.
         m.SetResponse(response::kCompleted);
         m.Window()->Post(event::kCloseWindow);
         return level::kBenign;
       },
       response::kCompleted, response::kCompleted,
       {kInit, kOpened, accepted1, accepted1, kClosed, kKill}},
      {"a fatal result ends the loop before the next event",
       [](RecordingManager&) { return level::kFatal; }, 0, response::kCancelled,
       {kInit, kOpened, accepted1, kKill}},
      {"a notify result goes on to the next event",
       [](RecordingManager& m) {
         m.Window()->Post(event::kCloseDown);
         // Not fatal, so the second queued acceptance is still handled.
         return level::kNotify;
       },
       response::kCancelled, response::kCancelled,
       {kInit, kOpened, accepted1, accepted1, closed_down, kKill}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round, so a slow case cannot use up the time of the next.
    Watchdog watchdog(c.name);
    Rows rows;
    qx::runtime::Window window(kDefinition, {Binding{.control = 2, .list = &rows}});
    RecordingManager manager(window);
    manager.on_accepted = c.on_accepted;
    manager.after_open = [](qx::runtime::Window& w) {
      w.Post(event::kAccepted, 1);
      w.Post(event::kAccepted, 1);
    };
    EXPECT_EQ(manager.Run(), c.result);
    // Run's result and the stored response can differ: after the fatal result the manager still
    // holds 0, while Run returns kCancelled.
    EXPECT_EQ(manager.Response(), c.response);
    EXPECT_THAT(manager.calls, ElementsAreArray(c.calls));
    EXPECT_FALSE(window.IsOpen()) << "Kill closes the window";
  }
}

// A refusing Init (the user may not run the procedure) processes no event, whether or not it
// had opened the window; Kill still runs and leaves the window closed.
TEST(WindowManagerRun, AnInitReturningFatalProcessesNoEvent) {
  for (const bool opened : {true, false}) {
    SCOPED_TRACE(opened ? "window opened" : "window never opened");
    Watchdog watchdog("a refused Init");
    qx::journal::Recorder journal;
    Rows rows;
    qx::runtime::Window window(kDefinition, {Binding{.control = 2, .list = &rows}});
    RecordingManager manager(window);
    manager.open_in_init = opened;
    manager.init_result = level::kFatal;
    // Left in the queue on purpose: were the loop entered after the refusal, a TakeAccepted would
    // appear among the calls. With `opened` false this function is not called at all.
    manager.after_open = [](qx::runtime::Window& w) { w.Post(event::kAccepted, 1); };
    EXPECT_EQ(manager.Run(), response::kCancelled);
    EXPECT_THAT(manager.calls, ElementsAre(kInit, kKill));
    EXPECT_FALSE(window.IsOpen());
    // Shows that the two rounds really differ: the window was opened in one and not in the other.
    EXPECT_EQ(journal.LinesStartingWith("WindowManager Open").size(), opened ? 1u : 0u);
  }
}

TEST(WindowManagerRun, RunWithARequestHandsItToInit) {
  Watchdog watchdog("a run with a request");
  Rows rows;
  qx::runtime::Window window(kDefinition, {Binding{.control = 2, .list = &rows}});
  RecordingManager manager(window);
  manager.after_open = [](qx::runtime::Window& w) { w.Post(event::kCloseWindow); };
  // Set to a different value first, so the checks below prove that the request given to Run
  // replaces it, and does so before Init.
  manager.SetRequest(request::kChange);
  EXPECT_EQ(manager.Run(7, request::kView), response::kCancelled);
  EXPECT_EQ(manager.request_in_init, request::kView);
  EXPECT_EQ(manager.Request(), request::kView);
}

TEST(WindowManager, KillOnlyAfterInit) {
  Rows rows;
  qx::runtime::Window window(kDefinition, {Binding{.control = 2, .list = &rows}});
  WindowManager manager;
  // Kill answers kNotify when there is nothing to end, both before Init and after an earlier Kill.
  // Between the two it answers kBenign and closes the window.
  EXPECT_EQ(manager.Kill(), level::kNotify) << "never initialised";
  manager.SetRequest(request::kInsert);
  EXPECT_EQ(manager.Init(), level::kBenign);
  EXPECT_EQ(manager.Request(), request::kInsert) << "a request set before Init is kept";
  // Init leaves the response at 0, the value that stands for none.
  EXPECT_EQ(manager.Response(), 0);
  manager.Open(window, nullptr);
  EXPECT_EQ(manager.Window(), &window);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(manager.Kill(), level::kBenign);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(manager.Kill(), level::kNotify) << "killed twice";
}

TEST(WindowManager, OperationsWithoutAWindowDoNothing) {
  WindowManager manager;
  EXPECT_EQ(manager.Init(), level::kBenign);
  EXPECT_EQ(manager.Ask(), level::kBenign) << "no window: the loop ends at once";
  EXPECT_EQ(manager.TakeEvent(), level::kBenign);
  manager.Open();
  manager.Reset(1);
  EXPECT_EQ(manager.TakeCloseEvent(), level::kFatal);
  EXPECT_EQ(manager.Response(), response::kCancelled);
  EXPECT_EQ(manager.Kill(), level::kBenign);
}

TEST(WindowManager, ResetShowsTheWindowsChanges) {
  Watchdog watchdog("the window's snapshots");
  qx::headless::HeadlessPresenter presenter;
  Rows rows;
  qx::runtime::Window window(kDefinition, {Binding{.control = 2, .list = &rows}});
  WindowManager manager;
  manager.Init();
  manager.Open(window, nullptr);
  window.SetProperty(1, qx::runtime::prop::kDisable, 1);
  manager.Reset(0);
  const auto disabled = presenter.WaitFor(window.Id(), [](const qx::runtime::WindowSnapshot& s) {
    const qx::runtime::ControlSnapshot* button = s.Control(1);
    return button != nullptr && button->disabled;
  });
  EXPECT_NE(disabled, nullptr) << "Reset shows the change";
  manager.Kill();
}

// Needs neither Init nor a window. The two AddItem overloads are told apart by the label before
// the address, `toolbar=` or `translator=`.
TEST(WindowManager, AddItemAndSetAlertsAreJournalled) {
  qx::journal::Recorder journal;
  WindowManager manager;
  ToolbarClass toolbar;
  TranslatorClass translator;
  manager.AddItem(toolbar);
  manager.AddItem(translator);
  manager.SetAlerts();
  const std::string at = qx::journal::Pointer(&manager);
  EXPECT_THAT(journal.LinesStartingWith("WindowManager "),
              ElementsAre("WindowManager AddItem " + at + " toolbar=" +
                              qx::journal::Pointer(&toolbar),
                          "WindowManager AddItem " + at + " translator=" +
                              qx::journal::Pointer(&translator),
                          "WindowManager SetAlerts " + at));
}

}  // namespace
}  // namespace gh71
