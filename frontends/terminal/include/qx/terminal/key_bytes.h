// Turning the bytes a terminal sends into keys: the escape sequences of xterm, rxvt, the Linux
// console, tmux and screen, UTF-8 or single-byte text, Alt as an Escape prefix, and mouse
// reports. Pure: bytes in, keys out, so every terminal's sequences are a table in a test (and
// a fuzzer's input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "qx/terminal/keys.h"

namespace qx::terminal {

struct KeyBytes {
  std::vector<KeyPress> keys;
  std::size_t used = 0;  // bytes consumed; the rest begin a key not complete yet
};

// Decodes every whole key at the start of `bytes`. A sequence cut short at the end is left
// unused, unless `complete` (nothing more came within the wait), when what there is counts:
// a lone Escape is the Escape key. Sequences nobody knows are dropped whole, so that none of
// them is taken for typing. `utf8`: text is UTF-8; otherwise each byte is one character of
// the terminal's single-byte code page, passed on as Latin-1.
KeyBytes DecodeBytes(std::span<const unsigned char> bytes, bool complete, bool utf8 = true);

}  // namespace qx::terminal
