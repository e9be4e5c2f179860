// How many colours the terminal shows and how an entry's own colour (BGR, as the window
// keeps it) becomes one of them. Pure: the environment and the colour come in as values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::terminal {

// Whether COLORTERM says the terminal takes any colour ("truecolor", "24bit").
bool TakesDirectColour(std::string_view colorterm);

// The terminal descriptions, most fitting first, that draw the same terminal with direct
// colour ("xterm-256color" -> "xterm-direct"), for a terminal whose COLORTERM says it takes
// them; none when it does not or TERM is already one.
std::vector<std::string> DirectColourTerms(std::string_view term, std::string_view colorterm);

// The colour as a direct colour value, 0xRRGGBB. Values below 8 name the terminal's own
// eight colours there, so black is given the nearest value above them.
int DirectColour(std::int32_t bgr);

// The nearest colour of the 256-colour palette: of its 6 x 6 x 6 cube or its grey ramp.
int Nearest256(std::int32_t bgr);

}  // namespace qx::terminal
