// The class library's service classes, as the module and its siblings use them. Each
// construction, Init, Kill and destruction is journalled with the object's address, so that
// the order of a lifecycle can be observed.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace gh71 {

// Severity levels that the class library's operations return.
namespace level {
inline constexpr std::uint8_t kBenign = 0;
inline constexpr std::uint8_t kUser = 1;
inline constexpr std::uint8_t kProgram = 2;
inline constexpr std::uint8_t kFatal = 3;
inline constexpr std::uint8_t kCancel = 4;
inline constexpr std::uint8_t kNotify = 5;
}  // namespace level

// One per thread: where an ErrorClass keeps the state of the error being reported.
class ErrorStatusClass {
 public:
  ErrorStatusClass();
  ~ErrorStatusClass();
  ErrorStatusClass(const ErrorStatusClass&) = delete;
  ErrorStatusClass& operator=(const ErrorStatusClass&) = delete;
};

class ErrorClass {
 public:
  ErrorClass();
  virtual ~ErrorClass();
  ErrorClass(const ErrorClass&) = delete;
  ErrorClass& operator=(const ErrorClass&) = delete;

  void Init(ErrorStatusClass* status);
  void Kill();
  // Names the procedure that errors are reported for; with no argument, ends the name.
  // Safe when several threads set it at once: the name set last holds.
  void SetProcedureName(std::optional<std::string_view> name = std::nullopt);
  std::string ProcedureName() const;
  // Reports an error of a data file or procedure; journalled with the procedure's name.
  virtual void Report(std::string_view message);

 private:
  // The handler's copy of `name`, made on its first use; called with `mutex_` held.
  const std::string* KeptName(std::string_view name);

  mutable std::mutex mutex_;
  // Every name ever set, each kept for the life of the handler, so that a thread's current
  // name is a pointer that any thread may read without this lock.
  std::set<std::string, std::less<>> names_;
  // Tells this handler from one made later at the same address; the threads' names are kept
  // under it.
  const std::uint64_t serial_;
  ErrorStatusClass* status_ = nullptr;
};

// A settings file in INI format. Every update rewrites the file atomically: a crash
// mid-write leaves the old file or the new one, never a torn one.
class INIClass {
 public:
  INIClass();
  ~INIClass();
  INIClass(const INIClass&) = delete;
  INIClass& operator=(const INIClass&) = delete;

  void Init(std::string_view file_name, std::int32_t mode, std::int32_t flags);
  void Kill();
  std::string FileName() const;
  std::optional<std::string> Fetch(std::string_view section, std::string_view key) const;
  // False, with nothing changed on disk, when the file cannot be written, or when the entry
  // could not be read back as written (a line break, an "=" in the key, surrounding blanks).
  bool Update(std::string_view section, std::string_view key, std::string_view value);
  // Why the last Fetch or Update failed, naming the file; empty when it succeeded.
  std::string LastError() const;

 private:
  mutable std::mutex mutex_;
  std::string file_name_;
  mutable std::string last_error_;
};

class TranslatorClass {
 public:
  TranslatorClass();
  ~TranslatorClass();
  TranslatorClass(const TranslatorClass&) = delete;
  TranslatorClass& operator=(const TranslatorClass&) = delete;

  void Init();
  void Kill();
  // The text in the user's language; texts without a translation come back unchanged.
  std::string Translate(std::string_view text) const;
};

class FuzzyClass {
 public:
  FuzzyClass();
  ~FuzzyClass();
  FuzzyClass(const FuzzyClass&) = delete;
  FuzzyClass& operator=(const FuzzyClass&) = delete;

  void Init();
  void SetOption(std::uint8_t option, std::uint8_t value);
  void Kill();
};

// The file manager of one table of the shared data dictionary, one per thread and table.
class FileManager {
 public:
  explicit FileManager(std::string_view table);
  ~FileManager();
  FileManager(const FileManager&) = delete;
  FileManager& operator=(const FileManager&) = delete;

  std::string_view Table() const { return table_; }
  // The error handler through which this file manager reports its errors. Journalled.
  void SetErrors(ErrorClass* errors);
  ErrorClass* Errors() const { return errors_; }

 private:
  std::string table_;
  ErrorClass* errors_ = nullptr;
};

class ToolbarClass {
 public:
  ToolbarClass();
  ~ToolbarClass();
  ToolbarClass(const ToolbarClass&) = delete;
  ToolbarClass& operator=(const ToolbarClass&) = delete;
};

}  // namespace gh71
