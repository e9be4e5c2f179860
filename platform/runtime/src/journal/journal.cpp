#include "qx/runtime/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "qx/echo.h"
#include "qx/named_file.h"

namespace qx::journal {
namespace {

// Programs the runtime starts must not inherit the journal's file.
#ifdef _WIN32
constexpr int kNotInherited = O_NOINHERIT;
constexpr int kNeverWaits = 0;  // no FIFO or device a write could wait on opens as a file here
#else
constexpr int kNotInherited = O_CLOEXEC;
// A FIFO's open waits for a reader, and its writes for room: the journal never waits.
constexpr int kNeverWaits = O_NONBLOCK;
#endif

struct Registry {
  std::mutex mutex;
  std::vector<Sink*> sinks;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that might record
  return *registry;
}

}  // namespace

// Set before any code runs, so that a read needs no check that it was made.
constinit detail::AttachedSinks detail::attached_sinks;

#ifdef _WIN32
bool Enabled() { return detail::attached_sinks.count.load(std::memory_order_acquire) > 0; }
#endif

void Record(std::string_view line) {
  if (detail::attached_sinks.count.load(std::memory_order_acquire) == 0) return;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (Sink* sink : r.sinks) sink->Write(line);
}

void Attach(Sink& sink) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.sinks.push_back(&sink);
  detail::attached_sinks.count.store(static_cast<int>(r.sinks.size()), std::memory_order_release);
}

void Detach(Sink& sink) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.sinks.erase(std::remove(r.sinks.begin(), r.sinks.end(), &sink), r.sinks.end());
  detail::attached_sinks.count.store(static_cast<int>(r.sinks.size()), std::memory_order_release);
}

std::string Pointer(const void* address) {
  if (address == nullptr) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  return text;
}

Recorder::Recorder() { Attach(*this); }
Recorder::~Recorder() { Detach(*this); }

std::vector<std::string> Recorder::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> Recorder::LinesStartingWith(std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    if (std::string_view(line).substr(0, prefix.size()) == prefix) out.push_back(line);
  }
  return out;
}

void Recorder::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void Recorder::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.emplace_back(line);
}

std::unique_ptr<FileSink> FileSink::Open(const std::string& path, std::string& error) {
  const int fd = OpenNamedDescriptor(path, O_WRONLY | O_APPEND | O_CREAT | kNotInherited | kNeverWaits, 0600);
  if (fd < 0) {
    // A FIFO nobody reads refuses a non-blocking open with ENXIO, which says nothing useful.
    const int failure = errno;
    struct stat info {};
    if (failure == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      error = "journal file '" + EchoName(path) + "' is " + NotRegularFile(info.st_mode) +
              ", not a regular file";
    } else {
      error = "cannot open journal file '" + EchoName(path) + "': " + std::strerror(failure);
    }
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "journal file '" + EchoName(path) + "' is " + NotRegularFile(info.st_mode) + ", not a regular file";
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<FileSink> sink(new FileSink(path, fd));
  if (const std::optional<std::string> failure =
          sink->Append("journal start pid=" + std::to_string(::getpid()))) {
    error = "cannot write journal file '" + EchoName(path) + "': " + *failure;
    return nullptr;
  }
  return sink;
}

FileSink::~FileSink() { ::close(fd_); }

// The whole line, or nothing of it: a line written only in part (a full disk) is cut off
// again, so that the next line does not continue the fragment; the line counts as lost.
std::optional<std::string> FileSink::Append(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 2);
  // A fragment that could not be cut off ends here, rather than take this line's start.
  if (torn_) text += '\n';
  text += line;
  text += '\n';
  off_t start = -1;  // where the line began, once part of it is written
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd_, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string reason = n < 0 ? std::strerror(errno) : "nothing was written";
      if (at > 0) torn_ = start < 0 || ::ftruncate(fd_, start) != 0;
      return reason;
    }
    // With O_APPEND the offset is the end of what this write put there.
    if (at == 0) start = ::lseek(fd_, 0, SEEK_CUR) - n;
    at += static_cast<std::size_t>(n);
  }
  torn_ = false;
  return std::nullopt;
}

void FileSink::Write(std::string_view line) {
  ++lines_;
  if (std::optional<std::string> failure = Append(line)) {
    if (lost_++ == 0) first_failure_ = std::move(*failure);
  }
}

std::optional<std::string> FileSink::Failure() const {
  if (lost_ == 0) return std::nullopt;
  return std::to_string(lost_) + " of " + std::to_string(lines_) +
         " lines could not be written to journal file '" + EchoName(path_) + "': " + first_failure_;
}

}  // namespace qx::journal
