// The settings object: an INI file, read afresh on every Fetch and rewritten whole, atomically,
// on every Update.
#include <string>

#include "atomic_file.h"
#include "gh71/classes.h"
#include "ini_document.h"
#include "object_journal.h"
#include "qx/utf8.h"

namespace gh71 {

INIClass::INIClass() { JournalObject("INIClass construct", this); }
INIClass::~INIClass() { JournalObject("INIClass destroy", this); }

void INIClass::Init(std::string_view file_name, std::int32_t mode, std::int32_t flags) {
  {
    // The lock covers only the two fields and is released before the journal call, so nothing
    // waits on it while the line is built. `mode` and `flags` are journalled but not stored.
    std::lock_guard lock(mutex_);
    file_name_ = std::string(file_name);
    last_error_.clear();
  }
  JournalObject("INIClass Init", this,
                "file=" + qx::ToUtf8(file_name) + " " + std::to_string(mode) + " " +
                    std::to_string(flags));
}

// A killed settings object reads and writes no file.
void INIClass::Kill() {
  {
    // An empty file name is the killed state: Fetch and Update both test for it before they touch
    // a file.
    std::lock_guard lock(mutex_);
    file_name_.clear();
  }
  JournalObject("INIClass Kill", this);
}

std::string INIClass::FileName() const {
  std::lock_guard lock(mutex_);
  return file_name_;
}

std::string INIClass::LastError() const {
  std::lock_guard lock(mutex_);
  return last_error_;
}

// nullopt stands for an absent entry, an unreadable file and an object without a file name alike.
// Only the read failure leaves a text in `last_error_`, which is cleared on entry so that it
// describes the latest call.
std::optional<std::string> INIClass::Fetch(std::string_view section, std::string_view key) const {
  std::lock_guard lock(mutex_);
  last_error_.clear();
  if (file_name_.empty()) return std::nullopt;
  const FileRead read = ReadWholeFile(file_name_);
  if (!read.error.empty()) {
    last_error_ = read.error;
    return std::nullopt;
  }
  return IniDocument::Parse(read.content).Fetch(section, key);
}

bool INIClass::Update(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  last_error_.clear();
  const std::string entry = "[" + std::string(section) + "] " + std::string(key);
  if (file_name_.empty()) {
    last_error_ = "settings not initialised: cannot write " + entry;
  } else if (const std::optional<std::string> problem = CheckEntry(section, key, value)) {
    last_error_ = file_name_ + ": cannot write " + entry + ": " + *problem;
  } else if (const WriterLock writers(file_name_); !writers.Error().empty()) {
    last_error_ = writers.Error();
  } else if (const FileRead read = ReadWholeFile(file_name_); !read.error.empty()) {
    last_error_ = read.error;
  } else {
    // Read, changed and replaced under the lock: another process's key written meanwhile is
    // read here, not lost.
    IniDocument document = IniDocument::Parse(read.content);
    document.Update(section, key, value);
    if (const std::optional<std::string> failure = ReplaceFile(file_name_, document.Text())) {
      last_error_ = *failure;
    }
  }
  // The value is never journalled: a setting may be private to the user.
  const std::string outcome = last_error_.empty() ? "" : " failed: " + qx::ToUtf8(last_error_);
  JournalObject("INIClass Update", this, qx::ToUtf8(entry) + outcome);
  return last_error_.empty();
}

}  // namespace gh71
