// The headless presenter's own promises: waits that end, scripted answers in order.
#include <gtest/gtest.h>

#include "qx/headless/headless_presenter.h"
#include "qx/runtime/message.h"
#include "window_fixture.h"

namespace qx::runtime::testing {
namespace {

using headless::HeadlessPresenter;

TEST(HeadlessPresenter, WaitsEndAfterTheTimeout) {
  // The four waits below that cannot succeed each run to this limit, so a short one keeps the test
  // to roughly 80 ms.
  HeadlessPresenter presenter(std::chrono::milliseconds(20));
  Window window(kDefinition, {});
  window.Open();
  EXPECT_EQ(presenter.WaitFor([](const WindowSnapshot& s) { return s.hidden; }), nullptr);
  // Opening gives the window's snapshot sequence 1, and nothing newer follows because Display is
  // not called.
  EXPECT_EQ(presenter.WaitForNewer(window.Id(), 1), nullptr);
  EXPECT_FALSE(presenter.WaitClosed(window.Id()));
  EXPECT_FALSE(presenter.WaitForMessages(1));
  // The same kind of wait with a condition that already holds, which shows that the null results
  // above come from the timeout.
  EXPECT_NE(presenter.WaitFor(window.Id(), [](const WindowSnapshot& s) { return !s.hidden; }),
            nullptr);
}

TEST(HeadlessPresenter, KeepsTheLatestSnapshotOfEachWindow) {
  HeadlessPresenter presenter;
  Window first(kDefinition, {});
  Window second(kFixedSize, {});
  first.Open();
  second.Open();
  first.Display();
  // Opened, held by the second window of the same thread, displayed.
  EXPECT_EQ(presenter.Latest(first.Id())->sequence, 3u);
  EXPECT_TRUE(presenter.Latest(first.Id())->held);
  EXPECT_EQ(presenter.Latest(second.Id())->label, "FIXED$WINDOW");
  EXPECT_EQ(presenter.Latest(second.Id() + 1000), nullptr);
  EXPECT_TRUE(presenter.AllSnapshots().empty());  // not asked to keep them all
  second.Close();
  EXPECT_TRUE(presenter.IsClosed(second.Id()));
  EXPECT_FALSE(presenter.IsClosed(first.Id()));
}

TEST(HeadlessPresenter, AnswersInTheOrderScripted) {
  HeadlessPresenter presenter(std::chrono::milliseconds(20));
  presenter.AnswerNext(button::kNo);
  presenter.AnswerNext(button::kYes);
  const std::int32_t yes_no = button::kYes | button::kNo;
  EXPECT_EQ(Message("1", "", Icon::kQuestion, yes_no, 0, 0), button::kNo);
  EXPECT_EQ(Message("2", "", Icon::kQuestion, yes_no, 0, 0), button::kYes);
  // Both scripted answers are used up, so the default passed in, 0, comes back and the message is
  // listed as unanswered.
  EXPECT_EQ(Message("3", "", Icon::kQuestion, yes_no, 0, 0), 0);
  ASSERT_EQ(presenter.UnansweredMessages().size(), 1u);
  EXPECT_EQ(presenter.UnansweredMessages()[0].text, "3");
  EXPECT_EQ(presenter.Messages().size(), 3u);
}

// A script asking questions all day keeps only the latest: the oldest go first, in order.
TEST(HeadlessPresenter, RemembersOnlyTheLatestMessages) {
  HeadlessPresenter presenter(std::chrono::milliseconds(20));
  presenter.StopAnswering();  // each unanswered at once, without waiting
  const std::size_t asked = HeadlessPresenter::kRememberedMessages + 5;
  for (std::size_t i = 1; i <= asked; ++i) Message(std::to_string(i), "", Icon::kNone, button::kOk, 0, 0);
  EXPECT_TRUE(presenter.WaitForMessages(asked));  // counted whether remembered or not
  for (const auto& kept : {presenter.Messages(), presenter.UnansweredMessages()}) {
    ASSERT_EQ(kept.size(), HeadlessPresenter::kRememberedMessages);
    EXPECT_EQ(kept.front().text, "6");
    EXPECT_EQ(kept.back().text, std::to_string(asked));
  }
}

TEST(HeadlessPresenter, GoneItLeavesTheDefaultAnswers) {
  {
    // The inner scope destroys the presenter before the question is asked, and Message then
    // returns the default it was given, kCancel.
    HeadlessPresenter presenter(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Message("?", "", Icon::kQuestion, button::kYes | button::kCancel, button::kCancel, 0),
            button::kCancel);
}

}  // namespace
}  // namespace qx::runtime::testing
