/*
 * Picks terminal colour numbers for colours packed with red in the low byte, then green, then
 * blue. COLORTERM-style values decide whether direct colour is tried and which terminal
 * descriptions may offer it; a colour then becomes one RGB number or the closest entry of the
 * 256-colour palette.
 */
#include "qx/terminal/colour_depth.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qx::terminal {
namespace {

struct Rgb {
  int r;
  int g;
  int b;
};
Rgb Channels(std::int32_t bgr) { return {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF}; }

int Distance(const Rgb& a, const Rgb& b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

}  // namespace

bool TakesDirectColour(std::string_view colorterm) { return colorterm == "truecolor" || colorterm == "24bit"; }

std::vector<std::string> DirectColourTerms(std::string_view term, std::string_view colorterm) {
  if (!TakesDirectColour(colorterm) || term.empty() || term.find("-direct") != std::string_view::npos) return {};
  // One depth suffix is cut off first: "screen-256color" gives "screen-direct", then "tmux-direct"
  // as the fallback.
  std::string_view base = term;
  for (const std::string_view suffix : {"-256color", "-88color", "-16color", "-color"}) {
    if (base.size() > suffix.size() && base.ends_with(suffix)) {
      base.remove_suffix(suffix.size());
      break;
    }
  }
  std::vector<std::string> names{std::string(base) + "-direct"};
  // screen's descriptions name what tmux draws in; other xterm relatives draw as xterm does.
  if (base.starts_with("screen") || base.starts_with("tmux")) {
    if (names.front() != "tmux-direct") names.emplace_back("tmux-direct");
  } else if (base != "xterm" && base.starts_with("xterm")) {
    names.emplace_back("xterm-direct");
  }
  return names;
}

int DirectColour(std::int32_t bgr) {
  const Rgb c = Channels(bgr);
  const int value = (c.r << 16) | (c.g << 8) | c.b;
  // Direct-colour descriptions such as xterm-direct read 0 to 7 as palette colours, so black goes
  // out as 8, a barely visible blue.
  return value < 8 ? 8 : value;
}

int Nearest256(std::int32_t bgr) {
  const Rgb c = Channels(bgr);
  static constexpr std::array<int, 6> kLevels{0, 95, 135, 175, 215, 255};
  const auto level = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
    }
    return best;
  };
  const Rgb cube{level(c.r), level(c.g), level(c.b)};
  const int in_cube = 16 + 36 * cube.r + 6 * cube.g + cube.b;
  const Rgb cube_colour{kLevels[cube.r], kLevels[cube.g], kLevels[cube.b]};
  // The ramp's 24 greys run from 8 to 238 by 10.
  const int average = (c.r + c.g + c.b) / 3;
  // Adding 5 rounds to the nearest grey. For 128, 128, 128 the step is 12 and the grey exactly
  // 128, so 244 beats the cube's 135s; a tie keeps the cube.
  const int step = std::clamp((average - 8 + 5) / 10, 0, 23);
  const int grey = 8 + 10 * step;
  return Distance(c, {grey, grey, grey}) < Distance(c, cube_colour) ? 232 + step : in_cube;
}

}  // namespace qx::terminal
