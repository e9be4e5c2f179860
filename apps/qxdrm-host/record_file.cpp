#include "record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qx/echo.h"
#include "qx/named_file.h"

namespace qxdrm::apps {

std::unique_ptr<RecordFile> RecordFile::Open(const std::string& path, std::string& error) {
  const std::string name = "record file '" + qx::EchoName(path) + "'";
  // Not truncated at the open: a FIFO's or a device's would act before the check refuses it.
  const int fd = qx::OpenNamedDescriptor(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int failure = errno;
    struct stat info {};
    // A FIFO nobody reads refuses a non-blocking open with ENXIO, a folder with EISDIR: what
    // it is says more.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      error = name + " is " + qx::NotRegularFile(info.st_mode) + ", not a regular file";
    } else {
      error = "cannot open " + name + ": " + std::strerror(failure);
    }
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = name + " is " + qx::NotRegularFile(info.st_mode) + ", not a regular file";
    ::close(fd);
    return nullptr;
  }
  if (::ftruncate(fd, 0) != 0) {
    error = "cannot write " + name + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<RecordFile>(new RecordFile(path, fd));
}

RecordFile::~RecordFile() { ::close(fd_); }

bool RecordFile::WriteAt(std::size_t offset, std::string_view text) {
  ++writes_;
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::pwrite(fd_, text.data() + at, text.size() - at, static_cast<off_t>(offset + at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (lost_++ == 0) first_failure_ = n < 0 ? std::strerror(errno) : "nothing was written";
      // What was written of it is cut off again: the file ends on a whole line.
      if (::ftruncate(fd_, static_cast<off_t>(offset)) == 0) size_ = offset;
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  size_ = offset + text.size();
  return true;
}

void RecordFile::Append(std::string_view text) { WriteAt(size_, text); }

void RecordFile::Rewrite(std::size_t tail, std::string_view text) {
  WriteAt(size_ - std::min(tail, size_), text);
}

std::optional<std::string> RecordFile::Failure() const {
  if (lost_ == 0) return std::nullopt;
  return std::to_string(lost_) + " of " + std::to_string(writes_) + " writes to record file '" +
         qx::EchoName(path_) + "' failed: " + first_failure_;
}

}  // namespace qxdrm::apps
