/*
 * Turns Windows-1252 texts into UTF-8 for journal lines and into upper-cased keys for comparing
 * names, both without trailing spaces.
 */
#include <string>

#include "qx/cp1252.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/text.h"
#include "qx/utf8.h"
#include "support.h"

namespace qx::siblings::detail {

void JournalCalled(std::string_view exported_name, std::string_view details) {
  if (!journal::Enabled()) return;
  // With details "parameter=x" on thread 2 the line reads "DYV:BRWTHY called thread=2
  // parameter=x".
  std::string line(exported_name);
  line += " called thread=" + std::to_string(runtime::ThreadNumber());
  if (!details.empty()) {
    line += ' ';
    line += details;
  }
  journal::Record(line);
}

std::string ForJournal(std::string_view cp1252_text) { return ToUtf8(TrimRight(cp1252_text)); }

std::string ForJournal(const char* cp1252_text) {
  // A string_view must not be built from a null pointer, so null is answered first; an empty text
  // gives "" instead.
  return cp1252_text == nullptr ? std::string("null") : ForJournal(std::string_view(cp1252_text));
}

std::string NameKey(std::string_view cp1252_text) { return cp1252::Upper(TrimRight(cp1252_text)); }

NameKeyView::NameKeyView(std::string_view cp1252_text) {
  const std::string_view name = TrimRight(cp1252_text);
  // A name that fits room_ exactly still stays there; only a longer one needs a string. Either way
  // view_ points into this object's own members and is good only while it lives.
  if (name.size() > room_.size()) {
    longer_ = cp1252::Upper(name);
    view_ = longer_;
    return;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    room_[i] = static_cast<char>(cp1252::UpperByte(static_cast<unsigned char>(name[i])));
  }
  view_ = std::string_view(room_.data(), name.size());
}

}  // namespace qx::siblings::detail
