// The lines a recorded session is written in read back, through the script's own parser, as
// the texts and keys they were made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/terminal/key_codes.h"
#include "script.h"
#include "script_keys.h"
#include "script_writer.h"

namespace {

using qx::terminal::KeyPress;
using qxdrm::apps::ParseScript;
using qxdrm::apps::ScriptKeyName;
using qxdrm::apps::ScriptKeyPress;
using qxdrm::apps::ScriptLine;
using qxdrm::apps::ScriptWord;

// The one step a line holds, parsed; fails the test when it does not parse.
qxdrm::apps::ScriptStep Parsed(const std::string& line) {
  std::string error;
  const auto steps = ParseScript(line, "r.qxs", error);
  EXPECT_TRUE(steps) << line << error;
  if (!steps || steps->size() != 1) {
    ADD_FAILURE() << "not one step: " << line;
    return {};
  }
  return steps->front();
}

TEST(ScriptWriter, EveryTextReadsBackAsItWas) {
  struct Case {
    std::string text;
    std::string word;  // as the line writes it
  };
  const Case cases[] = {
      {"liqui", "liqui"},
      {"Liquidación", "Liquidación"},
      {"Impresión de Facturas", "\"Impresión de Facturas\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\datos\\", "\"C:\\\\datos\\\\\""},
      {"\\\"", "\"\\\\\\\"\""},
      {"", "\"\""},
      {"  lead", "\"  lead\""},
      {"trail ", "\"trail \""},
      {"#hash", "\"#hash\""},
      {"a#b", "a#b"},
      {"\"", "\"\\\"\""},
      {"tab\there", "\"tab\there\""},
      {"Empleados\\Calendarios", "\"Empleados\\\\Calendarios\""},
      {"½ € ñ", "\"½ € ñ\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptWord(c.text), c.word) << c.text;
    const std::optional<std::string> line = ScriptLine("type", {c.text});
    ASSERT_TRUE(line) << c.text;
    EXPECT_EQ(Parsed(*line).arguments, std::vector<std::string>{c.text}) << *line;
    // The same as a second word, and in a condition.
    const std::optional<std::string> select = ScriptLine("select", {"?LIST1", c.text});
    EXPECT_EQ(Parsed(*select).arguments, (std::vector<std::string>{"?LIST1", c.text})) << *select;
    const std::optional<std::string> wait = ScriptLine("wait", {"window", c.text, "2"});
    const auto step = Parsed(*wait);
    EXPECT_EQ(step.arguments, std::vector<std::string>{c.text}) << *wait;
    EXPECT_EQ(step.number, 2) << *wait;
  }
}

TEST(ScriptWriter, ATextNoLineCanHoldIsRefused) {
  for (const std::string& text : std::vector<std::string>{"a\nb", "a\r", "\x1b[2J", std::string("nul\0", 4), "del\x7f"}) {
    EXPECT_FALSE(ScriptWord(text)) << text;
    EXPECT_FALSE(ScriptLine("type", {"ok", text})) << text;
  }
}

TEST(ScriptWriter, KeysAreWrittenByTheHelpsNamesAndReadBackAsTheSameKey) {
  const auto fn = [](std::int32_t code, bool alt = false) { return KeyPress{code, true, alt, {}}; };
  const auto ch = [](std::int32_t code, bool alt = false) { return KeyPress{code, false, alt, {}}; };
  struct Case {
    KeyPress pressed;
    std::string name;
    KeyPress replayed;  // what the name stands for in a script
  };
  const Case cases[] = {
      {ch('\r'), "Enter", ch('\r')},
      {ch('\n'), "Enter", ch('\r')},
      {fn(KEY_ENTER), "Enter", ch('\r')},
      {ch(27), "Esc", ch(27)},
      {fn(KEY_BTAB), "Mayús+Tab", fn(KEY_BTAB)},
      {fn(KEY_DOWN), "Abajo", fn(KEY_DOWN)},
      {fn(KEY_DOWN, true), "Alt+Abajo", fn(KEY_DOWN, true)},
      {fn(KEY_NPAGE), "AvPág", fn(KEY_NPAGE)},
      {fn(KEY_BACKSPACE), "Retroceso", ch(127)},
      {ch(8), "Retroceso", ch(127)},
      {ch(1), "Inicio", fn(KEY_HOME)},  // Ctrl+A, in an entry
      {ch(' '), "Espacio", ch(' ')},
      {ch('+'), "+", ch('+')},
      {ch('d', true), "Alt+d", ch('d', true)},
      {ch('E', true), "Alt+E", ch('E', true)},
      {fn(KEY_F(11)), "F11", fn(KEY_F(11), true)},
      {fn(KEY_F(59)), "F11", fn(KEY_F(11), true)},  // Alt+F11, as xterm sends it
      {fn(KEY_F(12), true), "F12", fn(KEY_F(12), true)},
      {fn(KEY_F(52)), "Alt+F4", fn(KEY_F(4), true)},
      {fn(KEY_F(4)), "F4", fn(KEY_F(4))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptKeyName(c.pressed), c.name) << c.name;
    const std::optional<std::string> line = ScriptLine("key", {c.name});
    EXPECT_EQ(Parsed(*line).arguments, std::vector<std::string>{c.name}) << *line;
    EXPECT_EQ(ScriptKeyPress(c.name), c.replayed) << c.name;
  }
  // The host's keys are named for the runner, which takes them itself.
  for (const int n : {5, 6, 7, 8, 9, 10}) {
    const std::string name = "F" + std::to_string(n);
    EXPECT_EQ(ScriptKeyName(fn(KEY_F(n))), name);
    EXPECT_TRUE(qxdrm::apps::IsScriptKey(name)) << name;
  }
  // Keys no step names: a letter (typed text is written as text), Ctrl+X, Alt+ñ, F2.
  for (const KeyPress& k : {ch('x'), ch(24), ch(0xF1, true), fn(KEY_F(2))}) {
    EXPECT_FALSE(ScriptKeyName(k)) << k.code;
  }
}

TEST(ScriptWriter, AnswersAndTheFocusStepReadBack) {
  for (const std::string_view button : {"ok", "yes", "no", "abort", "retry", "ignore", "cancel", "help"}) {
    const std::optional<std::int32_t> number = qxdrm::apps::ScriptButton(button);
    ASSERT_TRUE(number) << button;
    EXPECT_EQ(qxdrm::apps::ScriptButtonName(*number), button);
    EXPECT_EQ(Parsed(*ScriptLine("answer", {button})).kind, qxdrm::apps::ScriptStep::Kind::kAnswer);
  }
  EXPECT_EQ(qxdrm::apps::ScriptButtonName(3), "");
  const auto focus = Parsed("focus ?LOC:FIND\n");
  EXPECT_EQ(focus.kind, qxdrm::apps::ScriptStep::Kind::kFocus);
  EXPECT_EQ(focus.arguments, std::vector<std::string>{"?LOC:FIND"});
}

}  // namespace
