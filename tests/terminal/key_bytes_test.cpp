// Bytes as terminals send them, decoded to keys without a terminal: one table per kind of
// terminal, and the cases where a key is cut short or unknown.
#include "qx/terminal/key_bytes.h"

#include <ncursesw/curses.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qx::terminal;

// The flag beside the code is needed because the numbers overlap: curses' KEY_UP is 259, which is
// also the code point of the letter ă.
KeyPress Char(std::int32_t c, bool alt = false) { return {c, false, alt, {}}; }
KeyPress Fn(std::int32_t code, bool alt = false) { return {code, true, alt, {}}; }

// With complete true, bytes that could still begin a longer sequence are settled at once instead
// of being held back. The count of bytes used is dropped here.
std::vector<KeyPress> Decode(const std::string& bytes, bool complete = true, bool utf8 = true) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  return DecodeBytes({data, bytes.size()}, complete, utf8).keys;
}

// Turns keys into text so that a mismatch can be read: Alt+d becomes "alt+ch100". The mouse part
// is left out, so a test of mouse reports has to compare that field itself.
std::string Show(const std::vector<KeyPress>& keys) {
  std::string out;
  for (const KeyPress& k : keys) {
    out += (out.empty() ? "" : " ") + std::string(k.alt ? "alt+" : "") + (k.function_key ? "fn" : "ch") +
           std::to_string(k.code);
  }
  return out;
}

TEST(DecodeBytes, TurnsEachTerminalsSequencesIntoKeys) {
  struct Case {
    const char* terminal;
    // A hex escape runs on over the hex digits after it, so Alt+d is written as two adjoining
    // literals; in one, the d would become part of the escape.
    std::string bytes;
    std::vector<KeyPress> keys;
  };
  // A second parameter of 3 means Alt and stays a flag on the plain key, so 23;3 is F11 with alt
  // set. A 2 means Shift and moves a function key up by twelve, so 17;2 is F6 + 12 = F18.
  const Case cases[] = {
      // xterm, and tmux and screen, which speak as it does
      {"xterm", "\x1b[A", {Fn(KEY_UP)}},
      {"xterm", "\x1bOB", {Fn(KEY_DOWN)}},  // application cursor keys
      {"xterm", "\x1b[C\x1b[D", {Fn(KEY_RIGHT), Fn(KEY_LEFT)}},
      {"xterm", "\x1b[H", {Fn(KEY_HOME)}},
      {"xterm", "\x1b[F", {Fn(KEY_END)}},
      {"xterm", "\x1bOP", {Fn(KEY_F(1))}},
      {"xterm", "\x1b[15~", {Fn(KEY_F(5))}},
      {"xterm", "\x1b[23~", {Fn(KEY_F(11))}},
      {"xterm Alt+F11", "\x1b[23;3~", {Fn(KEY_F(11), true)}},
      {"xterm Alt+F12", "\x1b[24;3~", {Fn(KEY_F(12), true)}},
      {"xterm Alt+F4", "\x1b[1;3S", {Fn(KEY_F(4), true)}},
      {"xterm Shift+F6", "\x1b[17;2~", {Fn(KEY_F(18))}},
      {"xterm Alt+Down", "\x1b[1;3B", {Fn(KEY_DOWN, true)}},
      {"xterm Shift+Tab", "\x1b[Z", {Fn(KEY_BTAB)}},
      {"xterm Delete", "\x1b[3~", {Fn(KEY_DC)}},
      {"xterm pages", "\x1b[5~\x1b[6~", {Fn(KEY_PPAGE), Fn(KEY_NPAGE)}},
      {"tmux Home, End", "\x1b[1~\x1b[4~", {Fn(KEY_HOME), Fn(KEY_END)}},
      {"screen F1", "\x1bOP", {Fn(KEY_F(1))}},
      {"screen Alt+F11", "\x1b\x1b[23~", {Fn(KEY_F(11), true)}},
      {"tmux Alt+F12, xterm-keys on", "\x1b[24;3~", {Fn(KEY_F(12), true)}},
      // rxvt
      {"rxvt F1", "\x1b[11~", {Fn(KEY_F(1))}},
      {"rxvt Home, End", "\x1b[7~\x1b[8~", {Fn(KEY_HOME), Fn(KEY_END)}},
      {"rxvt Alt+F11", "\x1b\x1b[23~", {Fn(KEY_F(11), true)}},
      {"rxvt Alt+F12", "\x1b\x1b[24~", {Fn(KEY_F(12), true)}},
      {"rxvt Shift+F6", "\x1b[17$", {Fn(KEY_F(18))}},
      {"rxvt Alt+Down", "\x1b\x1b[B", {Fn(KEY_DOWN, true)}},
      // the Linux console
      {"linux F1", "\x1b[[A", {Fn(KEY_F(1))}},
      {"linux F5", "\x1b[[E", {Fn(KEY_F(5))}},
      {"linux F11", "\x1b[23~", {Fn(KEY_F(11))}},
      // plain keys everywhere
      {"Enter", "\r", {Char('\r')}},
      {"Tab", "\t", {Char('\t')}},
      {"Backspace", "\x7f", {Char(127)}},
      {"Ctrl+L", "\x0c", {Char(12)}},
      {"letters", "li", {Char('l'), Char('i')}},
      {"UTF-8", "\xc3\xb3", {Char(0xF3)}},
      {"three bytes", "\xe2\x82\xac", {Char(0x20AC)}},
      {"Alt+d", "\x1b" "d", {Char('d', true)}},
      {"Alt+é", "\x1b\xc3\xa9", {Char(0xE9, true)}},
      {"Escape alone", "\x1b", {Char(27)}},
      {"Escape twice", "\x1b\x1b", {Char(27), Char(27)}},
      {"Escape, then a letter is Alt", "\x1bx", {Char('x', true)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(Decode(c.bytes)), Show(c.keys)) << c.terminal;
  }
}

TEST(DecodeBytes, AKeyCutShortWaitsForItsRestUnlessNothingMoreCame) {
  struct Case {
    std::string bytes;
    std::size_t used;  // when more may come
    std::string complete;  // the keys when nothing more came
  };
  // Escape and [ alone can still be Alt+[ (code 91), but once a parameter follows they cannot, and
  // are dropped. In "a\x1b[1;3" the a is finished, so used is 1 and the sequence behind it is left
  // for the next call.
  const Case cases[] = {
      {"\x1b", 0, "ch27"},
      {"\x1b[", 0, "alt+ch91"},
      {"\x1b[2", 0, ""},         // dropped whole, not typed as "2"
      {"\x1b[23;", 0, ""},
      {"a\x1b[1;3", 1, "ch97"},
      {"\xc3", 0, ""},           // half a UTF-8 character
      {"\x1b\x1b", 0, "ch27 ch27"},
  };
  for (const Case& c : cases) {
    const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(DecodeBytes({data, c.bytes.size()}, false).used, c.used) << Show(Decode(c.bytes));
    EXPECT_EQ(Show(Decode(c.bytes, true)), c.complete);
  }
}

TEST(DecodeBytes, UnknownSequencesAndBadBytesAreDroppedWhole) {
  struct Case { std::string bytes; std::string keys; };
  // The x shows where decoding picks up again: dropping too little would give an extra key,
  // dropping too much would lose the x. After the forty digits it goes too, as no final byte came
  // before it.
  const Case cases[] = {
      {"\x1b[99~x", "ch120"},                 // no such key: only the x after it
      {"\x1b[?1;2cx", "ch120"},               // a terminal's answer, not a key
      {"\x1bOzx", "ch120"},
      {"\x80x", "ch120"},                      // a stray continuation byte
      {"\xc0\x80x", "ch120"},                  // an overlong NUL
      {"\xed\xa0\x80x", "ch120"},              // a surrogate
      {"\x1b[" + std::string(40, '1') + "x", ""},  // endless parameters: given up on
      {"\x1b[999999999999999~x", "ch120"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Decode(c.bytes)), c.keys) << Show(Decode(c.bytes));
}

TEST(DecodeBytes, SingleByteTerminalsSendTheirCodePage) {
  // 0xF3 is 243 and passes through as the code. In UTF-8 the same byte opens a four-byte
  // character, so alone it gives no key.
  EXPECT_EQ(Show(Decode("\xf3", true, false)), "ch243");
  EXPECT_EQ(Show(Decode("\xf3", true, true)), "") << "no UTF-8 character";
}

TEST(DecodeBytes, MouseReportsNameTheCellAndTheButton) {
  struct Case { std::string bytes; KeyPress::Mouse mouse; bool alt; };
  // Reports count cells from 1 and keys from 0, so 5;3 gives column 4, row 2. In the button number
  // 32 marks motion and 8 marks Alt; both are taken off, while the wheel's 64 and 65 stay whole.
  // X10 adds 32 to each byte: a space is button 0, ! is cell 1, and # is 3, a release that does
  // not say which button, hence 0.
  const Case cases[] = {
      {"\x1b[<0;5;3M", {4, 2, 0, false, false}, false},
      {"\x1b[<0;5;3m", {4, 2, 0, true, false}, false},
      {"\x1b[<2;1;1M", {0, 0, 2, false, false}, false},
      {"\x1b[<64;10;20M", {9, 19, 64, false, false}, false},
      {"\x1b[<65;10;20M", {9, 19, 65, false, false}, false},
      {"\x1b[<32;7;8M", {6, 7, 0, false, true}, false},
      {"\x1b[<8;1;1M", {0, 0, 0, false, false}, true},
      {"\x1b[M !!", {0, 0, 0, false, false}, false},  // X10: button 0 at 1,1
      {"\x1b[M#!!", {0, 0, 0, true, false}, false},   // X10 release
  };
  for (const Case& c : cases) {
    const std::vector<KeyPress> keys = Decode(c.bytes);
    // Stops here unless there is one key, since the lines below read keys[0].
    ASSERT_EQ(keys.size(), 1u) << Show(keys);
    EXPECT_EQ(keys[0].code, KEY_MOUSE);
    // The message leaves out the leading Escape, which a terminal showing the output would act on.
    EXPECT_EQ(keys[0].mouse, c.mouse) << c.bytes.substr(1);
    EXPECT_EQ(keys[0].alt, c.alt);
  }
  // Taking 1 off column 0 would give -1, so the report is dropped.
  EXPECT_EQ(Show(Decode("\x1b[<0;0;3M")), "") << "cells count from 1";
}

}  // namespace
