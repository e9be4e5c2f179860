/*
 * Hands each recorded line to the attached sinks, in the order they were attached, under one
 * registry lock. A count kept beside the list lets a call return without locking when nothing is
 * attached. A Recorder is attached from construction to destruction and keeps its lines in memory,
 * while a FileSink appends them to a file.
 */
#include "qx/runtime/journal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace qx::journal {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<Sink*> sinks;
  std::atomic<int> count{0};
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that might record
  return *registry;
}

}  // namespace

bool Enabled() { return TheRegistry().count.load(std::memory_order_acquire) > 0; }

void Record(std::string_view line) {
  Registry& r = TheRegistry();
  if (r.count.load(std::memory_order_acquire) == 0) return;
  // Held across the writes, so a sink's Write must not record, attach or detach: that would lock
  // this mutex again on the same thread.
  std::lock_guard lock(r.mutex);
  for (Sink* sink : r.sinks) sink->Write(line);
}

void Attach(Sink& sink) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.sinks.push_back(&sink);
  r.count.store(static_cast<int>(r.sinks.size()), std::memory_order_release);
}

// Waits for a Record in progress, so once this returns no line reaches the sink and it can be
// destroyed. A sink attached twice is removed entirely.
void Detach(Sink& sink) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.sinks.erase(std::remove(r.sinks.begin(), r.sinks.end(), &sink), r.sinks.end());
  r.count.store(static_cast<int>(r.sinks.size()), std::memory_order_release);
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
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) {
    error = "cannot open journal file '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<FileSink>(new FileSink(file));
}

FileSink::~FileSink() { std::fclose(file_); }

void FileSink::Write(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  // Flushed after each line, so that what was recorded leaves the process's buffer even if it
  // crashes next.
  std::fflush(file_);
}

}  // namespace qx::journal
