// What every dependency module of ours shares: journalling its entries and calls, running the
// hooks a test hangs on them, and reading the small line files that two of them load.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gh71/classes.h"

namespace qx::siblings::detail {

// Journals "MODULE:INIT errors=... settings=..." and then runs the module's INIT hook.
void EnterInit(std::string_view module, gh71::ErrorClass* errors, gh71::INIClass* settings);
// Journals "MODULE:KILL" and then runs the module's KILL hook.
void EnterKill(std::string_view module);

// Journals "NAME called thread=N", followed by a space and `details` when there are any.
void JournalCalled(std::string_view exported_name, std::string_view details = {});

// A started procedure at work: journals "NAME called thread=N" and, when procedure windows
// are on, shows its window until it is closed.
void ProcedureCalled(std::string_view exported_name);
// The window alone; `parameter` (Windows-1252) is left out when null.
void ShowProcedureWindow(std::string_view exported_name, const char* parameter);
// GenAyuda's window: the number of entries it received, the first and the last texts.
void ShowHelpSummary(std::int32_t count, const std::string& first, const std::string& last);
// A tool of a sibling that runs on its caller's thread: a window titled `title` with `lines`
// (Windows-1252), when procedure windows are on, until it is closed. Such a window is titled
// in words with its procedure after it, "Generar Ayuda (DYV:GENAYUDA)", as the host titles the
// window of a procedure started from an entry: nobody else knows what opened it.
void ShowToolWindow(std::string_view title, std::vector<std::string> lines);

// A Windows-1252 text as the journal shows it: UTF-8, without trailing spaces.
std::string ForJournal(std::string_view cp1252_text);
// The same for a zero-terminated text, "null" for a null one.
std::string ForJournal(const char* cp1252_text);

// Upper-cased and without trailing spaces: the form in which names are compared.
std::string NameKey(std::string_view cp1252_text);

// The same key made in room of its own, for a lookup asked on every menu that opens: a name of
// up to 64 bytes costs no allocation.
class NameKeyView {
 public:
  explicit NameKeyView(std::string_view cp1252_text);
  NameKeyView(const NameKeyView&) = delete;
  NameKeyView& operator=(const NameKeyView&) = delete;
  std::string_view View() const { return view_; }

 private:
  std::array<char, 64> room_;
  std::string longer_;
  std::string_view view_;
};

// One line of a line file that carries a rule: its number, counted from 1, its text in
// Windows-1252 without surrounding spaces, and the line as written, for messages.
struct ConfigLine {
  int number;
  std::string text;
  std::string utf8;
};

// The lines of a UTF-8 text that carry rules; blank lines and lines whose first character
// other than a space is "#" are skipped, and a byte-order mark opening the text is passed
// over. A line that is not valid UTF-8, holds a character Windows-1252 lacks, a control
// character other than a tab (NUL among them), a no-break space, or is longer than 1024 bytes
// fails the whole text, with `error` naming the source, the line, the reason and the column.
std::optional<std::vector<ConfigLine>> ReadConfigLines(std::string_view utf8_text,
                                                       std::string_view source,
                                                       std::string& error);

// "source:line: what 'line as written'", the form of every message about a line file; the line
// is echoed cut and escaped (qx::Echo).
std::string LineError(std::string_view source, const ConfigLine& line, std::string_view what);

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view text);

}  // namespace qx::siblings::detail
