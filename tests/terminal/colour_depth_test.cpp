// An entry's own colour on each kind of terminal, and the description that draws it exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/terminal/colour_depth.h"

namespace {

using namespace qx::terminal;

// Colours as the window keeps them, BGR: the selected row's amber 2FAAFBh is R=FB G=AA B=2F.
TEST(ColourDepth, AnEntrysColourIsExactWithDirectColourAndNearestOfThe256) {
  // The same colour in two byte orders: bgr has red in its lowest byte, direct has it in the
  // highest, so 0x2FAAFB becomes 0xFBAA2F.
  struct Case { const char* what; std::int32_t bgr; int direct; int nearest; };
  // The amber's 214 lies in the 6x6x6 cube, whose levels are 0, 95, 135, 175, 215 and 255: FB goes
  // to step 5, AA to 3 and 2F to 0, so 16 + 36*5 + 6*3 + 0 = 214. Grey 80h is 128, exactly 8 +
  // 10*12 on the ramp, entry 232 + 12 = 244; the cube comes no nearer than 135.
  const Case cases[] = {
      {"the selected row's amber", 0x2FAAFB, 0xFBAA2F, 214},
      {"white", 0xFFFFFF, 0xFFFFFF, 231},
      {"black, above the eight colours direct colour keeps", 0x000000, 0x000008, 16},
      {"pure blue stays blue, not red", 0xFF0000, 0x0000FF, 21},
      {"a grey nearer the ramp than the cube", 0x808080, 0x808080, 244},
      {"the window's background", 0xE2C8AF, 0xAFC8E2, 152},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectColour(c.bgr), c.direct) << c.what;
    EXPECT_EQ(Nearest256(c.bgr), c.nearest) << c.what;
  }
}

TEST(ColourDepth, ADirectColourDescriptionOnlyWhereColortermSaysSo) {
  struct Case { const char* term; const char* colorterm; std::vector<std::string> names; };
  // Order counts, as whole vectors are compared: screen's own description comes before tmux's. A
  // name already direct, or empty, gives no names.
  const Case cases[] = {
      {"xterm-256color", "truecolor", {"xterm-direct"}},
      {"xterm-256color", "24bit", {"xterm-direct"}},
      {"xterm-256color", "", {}},
      {"xterm-256color", "yes", {}},
      {"tmux-256color", "truecolor", {"tmux-direct"}},
      {"screen-256color", "truecolor", {"screen-direct", "tmux-direct"}},
      {"xterm-kitty", "truecolor", {"xterm-kitty-direct", "xterm-direct"}},
      {"vte-256color", "truecolor", {"vte-direct"}},
      {"xterm-direct", "truecolor", {}},
      {"", "truecolor", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectColourTerms(c.term, c.colorterm), c.names) << c.term << " " << c.colorterm;
  }
}

}  // namespace
