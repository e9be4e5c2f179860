// A security service whose answers are set key by key and which records, in order, every
// question it is asked. Safe to ask from several threads.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "qxdrm/host/security.h"

namespace qxdrm::standins {

// One question put to the service: the operation's name and its arguments as received.
struct Question {
  std::string operation;
  std::vector<std::string> arguments;
  friend bool operator==(const Question&, const Question&) = default;
};

class SecurityStandin : public host::SecurityService {
 public:
  // O_VERIFI answers `allowed` for a key not set one by one.
  void AllowByDefault(bool allowed);
  // O_VERIFI's answer for one key, compared upper-cased and without trailing spaces.
  void Allow(std::string_view key, bool allowed);
  void SetLEERSPR(std::string_view procedimiento, std::string answer);
  void SetLEERSCC(std::string_view control, std::string answer);

  std::vector<Question> Questions() const;
  // The keys O_VERIFI was asked about, in order.
  std::vector<std::string> VerifiedKeys() const;
  void ClearQuestions();

  bool O_VERIFI(std::string_view usuario, std::string_view aplicacion,
                std::string_view key) override;
  std::string LEERSPR(std::string_view aplicacion, std::string_view procedimiento) override;
  std::string LEERSCC(std::string_view aplicacion, std::string_view procedimiento,
                      std::string_view control, std::string_view grupo) override;
  void O_TRAERTF(std::string_view nombre, std::string_view aplicacion, std::string_view modulo,
                 std::string_view procedimiento) override;
  void KPZ045(host::ControlsList& controls, host::FieldsList& fields) override;

 private:
  void Record(std::string operation, std::vector<std::string> arguments);

  mutable std::mutex mutex_;
  bool allow_by_default_ = true;
  std::map<std::string, bool> answers_;
  std::map<std::string, std::string> leerspr_;
  std::map<std::string, std::string> leerscc_;
  std::vector<Question> questions_;
};

}  // namespace qxdrm::standins
