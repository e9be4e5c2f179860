/*
 * Answers security questions from tables filled beforehand and logs what was asked. Setters and
 * lookups pass their keys through the same normalising helper, while the log keeps arguments as
 * they were given. One mutex covers the tables, the default and the log, so logging a question and
 * finding its answer happen as one step.
 */
#include "qxdrm/standins/security_standin.h"

#include "qx/cp1252.h"
#include "qx/text.h"

namespace qxdrm::standins {
namespace {

// Trailing blanks and case do not count in a key: an answer set for "menu" is found when "MENU  "
// is asked.
std::string Key(std::string_view text) { return qx::cp1252::Upper(qx::TrimRight(text)); }

}  // namespace

void SecurityStandin::AllowByDefault(bool allowed) {
  std::lock_guard lock(mutex_);
  allow_by_default_ = allowed;
}

void SecurityStandin::Allow(std::string_view key, bool allowed) {
  std::lock_guard lock(mutex_);
  answers_[Key(key)] = allowed;
}

void SecurityStandin::SetLEERSPR(std::string_view procedimiento, std::string answer) {
  std::lock_guard lock(mutex_);
  leerspr_[Key(procedimiento)] = std::move(answer);
}

void SecurityStandin::SetLEERSCC(std::string_view control, std::string answer) {
  std::lock_guard lock(mutex_);
  leerscc_[Key(control)] = std::move(answer);
}

std::vector<Question> SecurityStandin::Questions() const {
  std::lock_guard lock(mutex_);
  return questions_;
}

std::vector<std::string> SecurityStandin::VerifiedKeys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const Question& q : questions_) {
    // The key is the third argument O_VERIFI records, so this index must follow any change there.
    // Keys come back as asked, in order and with repeats.
    if (q.operation == "O_VERIFI") keys.push_back(q.arguments.at(2));
  }
  return keys;
}

void SecurityStandin::ClearQuestions() {
  std::lock_guard lock(mutex_);
  questions_.clear();
}

// Takes no lock itself; the caller must already hold the mutex.
void SecurityStandin::Record(std::string operation, std::vector<std::string> arguments) {
  questions_.push_back({std::move(operation), std::move(arguments)});
}

bool SecurityStandin::O_VERIFI(std::string_view usuario, std::string_view aplicacion,
                               std::string_view key) {
  std::lock_guard lock(mutex_);
  Record("O_VERIFI", {std::string(usuario), std::string(aplicacion), std::string(key)});
  // The key alone decides the answer; user and application are only logged.
  const auto it = answers_.find(Key(key));
  return it == answers_.end() ? allow_by_default_ : it->second;
}

std::string SecurityStandin::LEERSPR(std::string_view aplicacion,
                                     std::string_view procedimiento) {
  std::lock_guard lock(mutex_);
  Record("LEERSPR", {std::string(aplicacion), std::string(procedimiento)});
  const auto it = leerspr_.find(Key(procedimiento));
  return it == leerspr_.end() ? std::string() : it->second;
}

std::string SecurityStandin::LEERSCC(std::string_view aplicacion, std::string_view procedimiento,
                                     std::string_view control, std::string_view grupo) {
  std::lock_guard lock(mutex_);
  Record("LEERSCC", {std::string(aplicacion), std::string(procedimiento), std::string(control),
                     std::string(grupo)});
  // Looked up by control alone, so a control name gets the same answer whatever the procedure or
  // group.
  const auto it = leerscc_.find(Key(control));
  return it == leerscc_.end() ? std::string() : it->second;
}

void SecurityStandin::O_TRAERTF(std::string_view nombre, std::string_view aplicacion,
                                std::string_view modulo, std::string_view procedimiento) {
  std::lock_guard lock(mutex_);
  Record("O_TRAERTF", {std::string(nombre), std::string(aplicacion), std::string(modulo),
                       std::string(procedimiento)});
}

void SecurityStandin::KPZ045(host::ControlsList& controls, host::FieldsList& fields) {
  std::vector<std::string> names;
  for (const host::ControlRecord& c : controls) names.emplace_back(c.NOMBRECONTROL.Trimmed());
  // The field count goes last: controls A and B with three fields are logged as A, B, fields=3.
  names.push_back("fields=" + std::to_string(fields.size()));
  std::lock_guard lock(mutex_);
  Record("KPZ045", std::move(names));
}

}  // namespace qxdrm::standins
