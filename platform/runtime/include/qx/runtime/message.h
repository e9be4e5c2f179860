// Message boxes: block the calling thread until the front end answers.
#pragma once

#include <cstdint>
#include <string_view>

#include "qx/runtime/constants.h"

namespace qx::runtime {

// Returns the value of the button pressed. Journalled with text, caption, icon, buttons and
// the answer.
std::int32_t Message(std::string_view text, std::string_view caption, Icon icon,
                     std::int32_t buttons, std::int32_t default_button, std::int32_t style);

}  // namespace qx::runtime
