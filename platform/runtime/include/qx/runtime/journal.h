// The journal: one line of text for every call that crosses the module's boundary. Tests
// assert on it; the host writes it to a file on request. Lines are UTF-8. A command line's
// arguments never reach it (they carry a password): only a program's name does.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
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

// Whether any sink is attached; recording with none attached costs one atomic load.
bool Enabled();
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

// Appends lines to a file, flushed line by line so a crash loses at most the line in flight.
class FileSink : public Sink {
 public:
  // nullptr with `error` set when the file cannot be opened for appending.
  static std::unique_ptr<FileSink> Open(const std::string& path, std::string& error);
  ~FileSink() override;
  void Write(std::string_view line) override;

 private:
  explicit FileSink(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

}  // namespace qx::journal
