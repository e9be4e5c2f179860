// The journal: one line of text for every call that crosses the module's boundary. Tests
// assert on it; the host writes it to a file on request. Lines are UTF-8. A command line's
// arguments never reach it (they carry a password): only a program's name does.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::journal {

class Sink {
 public:
  virtual ~Sink() = default;
  // Called under the journal's lock, one line at a time, in the order lines were recorded.
  virtual void Write(std::string_view line) = 0;
};

namespace detail {
// How many sinks are attached. Read by every thread on every call that might journal: a line
// of its own, so that nothing written beside it moves it between cores.
struct alignas(64) AttachedSinks {
  std::atomic<int> count{0};
};
extern AttachedSinks attached_sinks;
}  // namespace detail

// Whether any sink is attached; recording with none attached costs one atomic load. Inline
// where a library's data is reached from another as simply as its functions are.
#ifdef _WIN32
bool Enabled();
#else
inline bool Enabled() {
  return detail::attached_sinks.count.load(std::memory_order_acquire) > 0;
}
#endif
// Records one line. Safe from any thread.
void Record(std::string_view line);
void Attach(Sink& sink);
void Detach(Sink& sink);

// "null" for a null pointer, otherwise its address in hexadecimal.
std::string Pointer(const void* address);

// Keeps the lines recorded while it lives; for tests.
class Recorder : public Sink {
 public:
  Recorder();
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<std::string> Lines() const;
  // The lines that start with `prefix`, in order.
  std::vector<std::string> LinesStartingWith(std::string_view prefix) const;
  void Clear();

  void Write(std::string_view line) override;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Appends lines to a file (made 0600 when missing), each line one write so that a crash loses
// at most the line in flight and two processes appending to one file never mix their lines.
// Only a regular file: a FIFO, a device or a socket could make a write wait. The file holds
// whole lines only: one written in part (a full disk) is cut off again and counted as lost.
class FileSink : public Sink {
 public:
  // Opens the file for appending and writes its first line, "journal start pid=N", so that a
  // file that takes no writes (a full disk, /dev/full) is found out now. nullptr with `error`
  // set, naming the file and the reason, when it cannot be opened or written, or is not a
  // regular file.
  static std::unique_ptr<FileSink> Open(const std::string& path, std::string& error);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  void Write(std::string_view line) override;

  // Once a write has failed: how many lines were lost and why the first was, naming the file,
  // e.g. "3 of 120 lines could not be written to journal file 'j.log': No space left on
  // device"; nullopt while every line has been written. For the owner to report once.
  std::optional<std::string> Failure() const;

 private:
  FileSink(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  // The reason a line could not be written, or nullopt when it was.
  std::optional<std::string> Append(std::string_view line);

  const std::string path_;
  const int fd_;
  // Written under the journal's lock; read by the owner once no line is recorded any more.
  std::size_t lines_ = 0, lost_ = 0;
  bool torn_ = false;  // a part of a line is left that could not be cut off
  std::string first_failure_;
};

}  // namespace qx::journal
