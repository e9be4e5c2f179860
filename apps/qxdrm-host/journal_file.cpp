/*
 * Keeps the optional file sink attached to the journal from construction until Close.
 */
#include "journal_file.h"

#include <cstdio>

namespace qxdrm::apps {

std::unique_ptr<JournalFile> JournalFile::Open(const std::optional<std::string>& path,
                                               std::string& error) {
  std::unique_ptr<qx::journal::FileSink> sink;
  if (path) {
    sink = qx::journal::FileSink::Open(*path, error);
    if (sink == nullptr) return nullptr;
  }
  // Without a path the object still exists, with a null sink, so nullptr from Open means failure
  // only.
  return std::unique_ptr<JournalFile>(new JournalFile(std::move(sink)));
}

JournalFile::JournalFile(std::unique_ptr<qx::journal::FileSink> sink) : sink_(std::move(sink)) {
  if (sink_ != nullptr) qx::journal::Attach(*sink_);
}

bool JournalFile::Close() {
  // Only the first call can report lost lines; a repeated one returns true whatever the first
  // found.
  if (sink_ == nullptr || closed_) return true;
  closed_ = true;
  qx::journal::Detach(*sink_);
  const std::optional<std::string> failure = sink_->Failure();
  if (failure) std::fprintf(stderr, "qxdrm-host: --journal: %s\n", failure->c_str());
  return !failure;
}

// Covers exits that skipped Close: a failure is still printed, but the result is dropped.
JournalFile::~JournalFile() { Close(); }

}  // namespace qxdrm::apps
