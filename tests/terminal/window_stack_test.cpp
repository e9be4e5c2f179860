// The windows' stack: a window its thread's newer window holds is never on top, and F6 and
// Shift+F6 pass over it.
#include "qx/terminal/window_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qx::terminal::HoldersAbove;
using qx::terminal::Rotated;
using qx::terminal::Stacked;

// The menu on thread 2, the batch browser on thread 4, "Generar Ayuda sobre..." on thread 2.
constexpr Stacked kMenu{1, 2}, kBrowser{2, 4}, kHelp{3, 2}, kOther{4, 0}, kOtherToo{5, 0};

std::string Names(const std::vector<Stacked>& stack) {
  std::string names;
  for (const Stacked& w : stack) {
    names += w.window_id == 1 ? "menu " : w.window_id == 2 ? "browser " : w.window_id == 3 ? "help " : "other ";
  }
  return names;
}

TEST(WindowStack, ANewerWindowOfTheSameThreadStaysAboveTheOneItHolds) {
  struct Case { std::vector<Stacked> given; const char* stacked; };
  const Case cases[] = {
      {{kMenu, kBrowser, kHelp}, "menu browser help "},
      {{kHelp, kBrowser, kMenu}, "menu browser help "},
      {{kBrowser, kHelp, kMenu}, "browser menu help "},
      {{kHelp, kMenu, kBrowser}, "menu help browser "},
      {{kOther, kOtherToo}, "other other "},  // no thread named: neither holds the other
  };
  for (const Case& c : cases) EXPECT_EQ(Names(HoldersAbove(c.given)), c.stacked) << Names(c.given);
  EXPECT_EQ(HoldersAbove({kOtherToo, kOther}).back().window_id, kOther.window_id);
}

TEST(WindowStack, F6AndShiftF6BringUpEveryWindowInTurn) {
  struct Case { std::vector<Stacked> given; bool forward; const char* rotated; };
  const Case cases[] = {
      {{kMenu, kBrowser}, true, "browser menu "},
      {{kMenu, kHelp, kBrowser}, true, "browser menu help "},
      // The menu comes up, held by the help.
      {{kBrowser, kMenu, kHelp}, true, "help browser menu "},
      {{kMenu, kHelp, kBrowser}, false, "help browser menu "},
      {{kMenu, kBrowser, kHelp}, false, "browser help menu "},
      {{kMenu, kHelp}, true, "help menu "},
      {{kMenu, kHelp}, false, "help menu "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Rotated(c.given, c.forward)), c.rotated) << Names(c.given) << (c.forward ? "F6" : "Shift+F6");
  }
}

}  // namespace
