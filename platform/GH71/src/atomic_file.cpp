#include "atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "temporary_names.h"

namespace gh71 {
namespace {

std::string Failure(std::string_view what, const std::string& path, int error) {
  return std::string(what) + " '" + path + "': " + std::strerror(error);
}

// Closes the descriptor it holds when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now, reporting the error a delayed write may only show here.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A name beside `path` that no other writer in this process or another one picks: the
// process id and a counter, with O_EXCL to be sure.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path p(path);
  const std::string name = TemporaryFileName(p.filename().string(), static_cast<std::uint64_t>(::getpid()),
                                             counter.fetch_add(1));
  return (p.parent_path() / name).string();
}

// A settings file that is a link to one elsewhere is written where it lies.
std::string Target(const std::string& link_or_path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(link_or_path, ec)) {
    const std::filesystem::path target = std::filesystem::weakly_canonical(link_or_path, ec);
    if (!ec) return target.string();
  }
  return link_or_path;
}

// The copies of `path` whose writers are gone. Another writer of ours cannot be writing one
// while the lock is held; a writer that takes no lock still runs, and its copy is left.
void RemoveLeftCopies(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DirectoryOf(path), ec)) {
    const std::optional<std::uint64_t> writer = TemporaryFileWriter(name, entry.path().filename().string());
    if (!writer || *writer == static_cast<std::uint64_t>(::getpid())) continue;
    if (::kill(static_cast<pid_t>(*writer), 0) != 0 && errno == ESRCH) ::unlink(entry.path().c_str());
  }
}

}  // namespace

WriterLock::WriterLock(const std::string& link_or_path) {
  const std::string path = Target(link_or_path);
  const std::string directory = DirectoryOf(path);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error_ = Failure("cannot lock the folder of", path, errno);
    return;
  }
  int locked = -1;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    error_ = Failure("cannot lock the folder of", path, errno);
    ::close(fd);
    return;
  }
  handle_ = fd;
  RemoveLeftCopies(path);
}

WriterLock::~WriterLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // and the lock with it
}

FileRead ReadWholeFile(const std::string& path) {
  FileRead read;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    if (errno != ENOENT) {
      read.exists = true;
      read.error = Failure("cannot open", path, errno);
    }
    return read;
  }
  read.exists = true;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      read.error = Failure("cannot read", path, errno);
      read.content.clear();
      return read;
    }
    if (got == 0) break;
    read.content.append(buffer, static_cast<std::size_t>(got));
  }
  return read;
}

std::optional<std::string> ReplaceFile(const std::string& link_or_path,
                                       std::string_view content) {
  // A settings file that is a link to one elsewhere is replaced where it lies, not by a file
  // in the link's place.
  const std::string path = Target(link_or_path);

  // The new file keeps the old one's permissions; a first file gets the process's default.
  struct stat old_status {};
  const bool had_old = ::stat(path.c_str(), &old_status) == 0;

  std::string temporary;
  int fd_value = -1;
  for (int attempt = 0; attempt < 100 && fd_value < 0; ++attempt) {
    temporary = TemporaryName(path);
    fd_value = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_value < 0 && errno != EEXIST) break;
  }
  if (fd_value < 0) return Failure("cannot create a file in", DirectoryOf(path), errno);
  Descriptor fd(fd_value);

  // Names the settings file, not the temporary one, which is gone by the time anyone reads it.
  const auto fail = [&](std::string_view what) {
    const int error = errno;
    if (fd.Valid()) fd.Close();
    ::unlink(temporary.c_str());
    return Failure(what, path, error);
  };
  if (had_old && ::fchmod(fd.Get(), old_status.st_mode & 07777) != 0) {
    return fail("cannot set the permissions of the new copy of");
  }
  if (!WriteAll(fd.Get(), content)) return fail("cannot write the new copy of");
  if (::fsync(fd.Get()) != 0) return fail("cannot flush the new copy of");
  if (fd.Close() != 0) return fail("cannot close the new copy of");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace");

  // Without this the rename itself may not survive a crash. The new content is in place
  // either way, so a failure here is not reported as a failed update.
  const std::string directory = DirectoryOf(path);
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
  return std::nullopt;
}

}  // namespace gh71
