// The --record file: written anew, as the session goes, every step on disk once written (no
// buffer a crash could lose). Only a regular file, as for the journal: a FIFO, a device or a
// socket could make a write wait. Its last lines can be written again, longer, for an answer
// that has to go before the step that raised its question.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qxdrm::apps {

class RecordFile {
 public:
  // nullptr with `error` naming the file and the reason when it cannot be opened, or is not a
  // regular file, or takes no writes.
  static std::unique_ptr<RecordFile> Open(const std::string& path, std::string& error);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void Append(std::string_view text);
  // The last `tail` bytes written replaced with `text`, which is no shorter.
  void Rewrite(std::size_t tail, std::string_view text);
  // Once a write has failed: how many and why the first did, naming the file; nullopt while
  // every one has been written.
  std::optional<std::string> Failure() const;

 private:
  RecordFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  bool WriteAt(std::size_t offset, std::string_view text);

  const std::string path_;
  const int fd_;
  std::size_t size_ = 0;
  std::size_t writes_ = 0, lost_ = 0;
  std::string first_failure_;
};

}  // namespace qxdrm::apps
