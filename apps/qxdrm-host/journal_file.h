// The --journal file, attached to the journal while this lives. Lines it could not write are
// told once, when it is detached and no thread can add to them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "qx/runtime/journal.h"

namespace qxdrm::apps {

class JournalFile {
 public:
  // The file `path` names, or nothing when there is none. nullptr with `error` set when it
  // cannot be opened.
  static std::unique_ptr<JournalFile> Open(const std::optional<std::string>& path,
                                           std::string& error);
  // Detaches the file and tells, once, of lines it could not write; false when there were
  // some. Nothing more reaches the file after it.
  bool Close();
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

 private:
  explicit JournalFile(std::unique_ptr<qx::journal::FileSink> sink);
  std::unique_ptr<qx::journal::FileSink> sink_;
  bool closed_ = false;
};

}  // namespace qxdrm::apps
