// Message boxes: asked of the presenter, answered by a script, journalled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "qx/headless/headless_presenter.h"
#include "qx/literal.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/message.h"
#include "qx/runtime/threads.h"
#include "window_fixture.h"

namespace qx::runtime::testing {
namespace {

using headless::HeadlessPresenter;
using ::testing::ElementsAre;

// Checks what Message() answers and what it leaves behind. In most tests a HeadlessPresenter plays
// the front end: AnswerNext queues a button, Message holds the asking thread until it gets one,
// and Messages() gives back the requests for checking. Two tests have no scripted answer, one
// running into the timeout and one having no presenter at all. A request also names the latest
// window still open on the asking thread, or 0 without one, so several tests ask from threads of
// their own and compare the results once those are done.
constexpr std::string_view kNotFound = "'abc' not found.\r\n\r\nContinue search from beginning?";
// Buttons are bits to be combined: the journal test at the end shows yes as 2, no as 4 and cancel
// as 64, so this set is 6 and the next one 66.
constexpr std::int32_t kYesNo = button::kYes | button::kNo;
constexpr std::int32_t kYesCancel = button::kYes | button::kCancel;

TEST(Message, TheScriptAnswersAndTheRequestIsKept) {
  HeadlessPresenter presenter;
  // Both answers are queued ahead because the calls below run on this same thread and would
  // otherwise block it; they are used up in the order queued.
  presenter.AnswerNext(button::kYes);
  presenter.AnswerNext(button::kNo);
  EXPECT_EQ(Message(kNotFound, "Search results", Icon::kQuestion, kYesNo, 0, 0), button::kYes);
  EXPECT_EQ(Message("otra", "", Icon::kNone, kYesNo, 0, 0), button::kNo);
  const std::vector<MessageRequest> asked = presenter.Messages();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, kNotFound);
  EXPECT_EQ(asked[0].caption, "Search results");
  EXPECT_EQ(asked[0].icon, Icon::kQuestion);
  EXPECT_EQ(asked[0].buttons, kYesNo);
  EXPECT_EQ(asked[0].default_button, 0);
  EXPECT_EQ(asked[0].window_id, 0);  // this thread has no window open
  EXPECT_EQ(asked[0].thread, ThreadNumber());
  EXPECT_EQ(asked[1].text, "otra");
  EXPECT_TRUE(presenter.UnansweredMessages().empty());
}

TEST(Message, NamesTheWindowOfTheAskingThread) {
  HeadlessPresenter presenter;
  presenter.AnswerNext(button::kCancel);
  WindowThread thread(kDefinition, {});
  const std::int32_t id = thread.Id();
  std::int32_t answer = 0;
  std::int32_t thread_number = 0;
  // The lambda runs on the window's thread and has finished when Do returns, so the locals it
  // fills can be read below.
  ASSERT_TRUE(thread.Do([&](Window&) {
    thread_number = ThreadNumber();
    answer = Message("Define Seguridad en Qxdrm| para el Procedimiento :| ? Qxdrm:TreeApp",
                     "QXDRM VERSION 1.0", Icon::kExclamation, kYesCancel, button::kCancel, 2);
  }));
  EXPECT_EQ(answer, button::kCancel);
  const std::vector<MessageRequest> asked = presenter.Messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].window_id, id);
  EXPECT_EQ(asked[0].thread, thread_number);
  EXPECT_NE(thread_number, ThreadNumber());
  EXPECT_EQ(asked[0].style, 2);
}

// A thread with more windows open than its list holds in place: each close, from the top, the
// middle or across that boundary, leaves the latest still open named.
TEST(Message, NamesTheLatestWindowStillOpenOfManyOnOneThread) {
  HeadlessPresenter presenter;
  struct Step {
    std::vector<std::size_t> close;
    std::size_t latest;  // index of the window the message names
  };
  // Windows 0 to 11 start open, and closures add up from step to step. Closing 5 leaves 10 the
  // latest; after 10, 9 and 8 go it is 7; closing 7 and 6 then names 4, not 5, because 5 went
  // earlier. The last step leaves 4 as the one window open.
  const std::vector<Step> steps = {
      {{}, 11}, {{11}, 10}, {{5}, 10}, {{10, 9, 8}, 7}, {{7, 6}, 4}, {{0, 1, 2, 3}, 4}};
  std::vector<std::int32_t> ids, named;
  std::thread([&] {
    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 0; i < 12; ++i) {
      windows.push_back(std::make_unique<Window>(kDefinition, std::vector<Binding>{}));
      windows.back()->Open();
      ids.push_back(windows.back()->Id());
    }
    for (const Step& step : steps) {
      for (std::size_t index : step.close) windows[index]->Close();
      presenter.AnswerNext(button::kOk);
      Message("?", "", Icon::kNone, button::kOk, 0, 0);
      named.push_back(presenter.Messages().back().window_id);
    }
  }).join();
  ASSERT_EQ(named.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(named[i], ids[steps[i].latest]) << "after step " << i;
  }
}

// Each thread keeps its windows apart from the others': one left open by a thread that ended
// is still reached and closed from elsewhere, and the thread after it, which may take over
// where the first kept its windows, names only its own.
TEST(Message, AWindowOutlivingItsThreadIsStillFoundAndNotTakenForTheNextThreads) {
  HeadlessPresenter presenter;
  // Owned outside the thread, so the window is still open when the thread that opened it has
  // ended.
  std::unique_ptr<Window> left;
  std::thread([&] {
    left = std::make_unique<Window>(kDefinition, std::vector<Binding>{});
    left->Open();
  }).join();
  const std::int32_t left_id = left->Id();
  EXPECT_TRUE(PostEvent(left_id, event::kUser));
  for (int round = 0; round < 3; ++round) {
    std::int32_t own = 0;
    std::vector<std::int32_t> named;
    std::thread([&] {
      // One answer is queued for one question, and no other thread asks meanwhile, so the last
      // request kept is the one just made.
      const auto ask = [&] {
        presenter.AnswerNext(button::kOk);
        Message("?", "", Icon::kNone, button::kOk, 0, 0);
        named.push_back(presenter.Messages().back().window_id);
      };
      Window window(kDefinition, {});
      window.Open();
      own = window.Id();
      ask();
      window.Close();
      ask();
    }).join();
    // The first question came with the window open, the second after Close. The 0 shows that the
    // window left by the ended thread is not named in its place.
    EXPECT_THAT(named, ElementsAre(own, 0)) << "round " << round;
    EXPECT_FALSE(PostEvent(own, event::kUser)) << "closed with its thread's end, round " << round;
  }
  left.reset();  // closed here, not on the thread that opened it
  EXPECT_FALSE(PostEvent(left_id, event::kUser));
}

TEST(Message, BlocksTheAskingThreadUntilAnswered) {
  HeadlessPresenter presenter;
  std::int32_t answer = 0;
  std::thread asking([&] { answer = Message(kNotFound, "Search results", Icon::kQuestion, kYesNo, 0, 0); });
  // Returns once the question has reached the presenter, so the answer is given to a thread
  // already asking, not queued ahead as in the other tests.
  ASSERT_TRUE(presenter.WaitForMessages(1));
  presenter.AnswerNext(button::kNo);
  asking.join();
  EXPECT_EQ(answer, button::kNo);
  EXPECT_TRUE(presenter.UnansweredMessages().empty());
}

TEST(Message, AnUnansweredMessageGivesUpAfterTheTimeout) {
  // Nothing is queued, so the call gives up after 50 ms and returns 0, which is no button's value.
  HeadlessPresenter presenter(std::chrono::milliseconds(50));
  EXPECT_EQ(Message(kNotFound, "Search results", Icon::kQuestion, kYesNo, 0, 0), 0);
  const std::vector<MessageRequest> unanswered = presenter.UnansweredMessages();
  ASSERT_EQ(unanswered.size(), 1u);
  EXPECT_EQ(unanswered[0].caption, "Search results");
}

TEST(Message, WithNobodyToAskTheDefaultOrTheLowestButtonAnswers) {
  struct Case {
    std::int32_t buttons;
    std::int32_t default_button;
    std::int32_t answer;
  };
  // A default other than 0 wins. Otherwise the lowest bit set answers: no and cancel make 68,
  // whose lowest bit is 4, no. With no buttons given, the answer is kOk.
  const Case cases[] = {
      {kYesNo, 0, button::kYes},
      {kYesNo, button::kNo, button::kNo},
      {kYesCancel, button::kCancel, button::kCancel},
      {button::kNo | button::kCancel, 0, button::kNo},
      {button::kOk, 0, button::kOk},
      {0, 0, button::kOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Message("?", "", Icon::kQuestion, c.buttons, c.default_button, 0), c.answer)
        << c.buttons << " " << c.default_button;
  }
}

TEST(Message, IsOneJournalLineInUtf8) {
  HeadlessPresenter presenter;
  journal::Recorder journal;
  presenter.AnswerNext(button::kYes);
  presenter.AnswerNext(button::kCancel);
  Message(kNotFound, "Search results", Icon::kQuestion, kYesNo, 0, 0);
  Message("Liquidación \"2\""_w1252, "QXDRM VERSION", Icon::kExclamation, kYesCancel,
          button::kCancel, 2);
  // Line breaks and quotes inside a text are escaped, which keeps a message of several lines on
  // one journal line. Button sets, defaults and answers are written as their numbers: 66 is yes
  // and cancel, 64 the cancel answered.
  EXPECT_THAT(
      journal.LinesStartingWith("message "),
      ElementsAre("message text=\"'abc' not found.\\r\\n\\r\\nContinue search from beginning?\" "
                  "caption=\"Search results\" icon=question buttons=6 default=0 style=0 answer=2",
                  "message text=\"Liquidación \\\"2\\\"\" caption=\"QXDRM VERSION\" "
                  "icon=exclamation buttons=66 default=64 style=2 answer=64"));
}

}  // namespace
}  // namespace qx::runtime::testing
