// KPZ71, the security service: whether a user may run a procedure, a procedure's switches and
// the restrictions of single controls, and the definition tool for them. In this stand-in the
// answers come from a policy, set through SetPolicy or loaded from a file; until then every
// key is allowed and LEERSPR and LEERSCC answer "". Every call and its answer is journalled,
// e.g. "KPZ71 O_VERIFI usuario=ana aplicacion=FAC key=RVJEL -> allow", texts without their
// trailing spaces. Texts passed in are Windows-1252. Safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/text.h"

namespace qx::siblings::kpz71 {

// A control whose security the definition tool edits (KPZQUEUECTL).
struct ControlRecord {
  qx::Text<41> NOMBRECONTROL;
};
using ControlsList = std::vector<ControlRecord>;

// A field of a data file (KPZQUEUECMP).
struct FieldRecord {
  qx::Text<41> NOMBRECAMPO;
  qx::Text<41> ARCHIVO;
};
using FieldsList = std::vector<FieldRecord>;

// What the service answers. Keys, procedures and control names are compared upper-cased and
// without trailing spaces; user, application and group play no part.
class Policy {
 public:
  // The answer of O_VERIFI for a key not named one by one; true unless set.
  void SetDefault(bool allow) { allow_by_default_ = allow; }
  void Allow(std::string_view key) { keys_[Key(key)] = true; }
  void Deny(std::string_view key) { keys_[Key(key)] = false; }
  // LEERSPR's answer for a procedure. A menu reads its switch twice as it opens (the entries'
  // check, then control security); `second` answers every second reading on a thread, and
  // when left out both readings get `value`.
  void SetSwitch(std::string_view procedimiento, std::string_view value,
                 std::optional<std::string_view> second = std::nullopt);
  // LEERSCC's answer for a control: two characters, a shorter value padded with a space, a
  // longer one cut. With a group, for that group only, before the answer for any group.
  void SetControl(std::string_view control, std::string_view value, std::string_view group = {});

  bool Verify(std::string_view key) const;
  // The answer to the `reading`th reading (counted from 1) of a procedure's switch.
  std::string Switch(std::string_view procedimiento, int reading = 1) const;
  std::string Control(std::string_view control, std::string_view group = {}) const;

  // A policy file, UTF-8, one rule a line; blank lines and lines starting with "#" are
  // skipped, words are separated by spaces:
  //   default allow|deny            O_VERIFI for keys not named
  //   allow KEY / deny KEY          O_VERIFI for one key
  //   switch PROCEDURE VALUE [SECOND]  LEERSPR (SECOND: for every second reading)
  //   control NAME VALUE [GROUP]    LEERSCC, VALUE of one or two characters
  // A name given twice is an error. On error: nullopt, and `error` names the source, the line
  // and the value at fault.
  static std::optional<Policy> Parse(std::string_view utf8_text, std::string_view source,
                                     std::string& error);

 private:
  static std::string Key(std::string_view text);

  bool allow_by_default_ = true;
  // Found by a key made on the caller's stack (std::less<>), not by a string made per question.
  std::map<std::string, bool, std::less<>> keys_;
  std::map<std::string, std::pair<std::string, std::optional<std::string>>, std::less<>> switches_;
  std::map<std::string, std::string> controls_;  // keyed by name, or name "|" group
};

void SetPolicy(Policy policy);
// Back to the policy of a service with nothing loaded.
void ResetPolicy();
// Replaces the policy by the file's; on any error returns false with `error` set and keeps the
// policy as it was.
bool LoadPolicy(const std::string& path, std::string& error);
// The same file read, without putting it in force.
std::optional<Policy> ReadPolicy(const std::string& path, std::string& error);

}  // namespace qx::siblings::kpz71

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

// Whether `usuario` may run the procedure named by `key` in `aplicacion`.
bool O_VERIFI(std::string_view usuario, std::string_view aplicacion, std::string_view key);
// The procedure's switch text.
std::string LEERSPR(std::string_view aplicacion, std::string_view procedimiento);
// Two characters for one control of a procedure and the user's group: the restriction and
// its kind; "" when the policy says nothing of the control.
std::string LEERSCC(std::string_view aplicacion, std::string_view procedimiento,
                    std::string_view control, std::string_view grupo,
                    std::optional<std::uint8_t> opcion = std::nullopt);
// Loads the procedure's definitions; journalled only.
void O_TRAERTF(std::string_view nombre, std::string_view aplicacion, std::string_view modulo,
               std::string_view procedimiento);
// The definition tool for the given controls. The stand-in journals the lists and returns at
// once, as if the user had closed it without a change.
void KPZ045(qx::siblings::kpz71::ControlsList& controls,
            qx::siblings::kpz71::FieldsList& fields);

}  // extern "C"

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
