/*
 * Turns TOML text into the settings of a HostConfig, all or nothing. ReadProfile parses the text,
 * copies the caller's config and lets a Reader write over the copy; a Fault thrown on the way
 * unwinds to it, becomes one message with source and line, and the copy is dropped. Reader goes
 * table by table: unknown keys are refused first, then values are checked for type, converted from
 * UTF-8 to Windows-1252 where they are texts, and stored. Single settings left out keep what the
 * config had, while the policy and the variables are replaced whole when their table is present.
 * LoadProfile does the same for a file on disk.
 */
#include "profile.h"

#include <toml++/toml.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "qx/cp1252.h"
#include "qx/echo.h"
#include "qx/named_file.h"
#include "variable_values.h"
#include "qx/unseen.h"
#include "qx/utf8.h"
#include "qx/siblings/kpz71.h"
#include "qxdrm/module/shared_names.h"

namespace qxdrm::apps {
namespace {

// The procedure whose switch carries the two verification flags.
using qxdrm::module::kMenuProcedure;

// A fault found while reading: where, and why.
struct Fault {
  // The start of the offending node; ReadProfile prints its line and leaves the column out.
  toml::source_position where;
  std::string why;
};

// Checks one parsed profile and writes it into the config it was given. Its methods report a fault
// by throwing, so after a failure the config is half written and must be discarded.
class Reader {
 public:
  Reader(HostConfig& config, std::string_view source) : config_(config), source_(source) {}

  // The top-level names are checked before any table is read, so a misspelt table such as [right]
  // is refused instead of being silently ignored.
  void Read(const toml::table& root) {
    Keys(root, "", {"user", "rights", "menu", "security", "variables"});
    if (const toml::table* t = Table(root, "user")) User(*t);
    if (const toml::table* t = Table(root, "rights")) Rights(*t);
    if (const toml::table* t = Table(root, "menu")) Menu(*t);
    if (const toml::table* t = Table(root, "security")) Security(*t);
    if (const toml::table* t = Table(root, "variables")) Variables(*t);
  }

 private:
  // Throws, so callers may use a value right after the test that guards it. The text is completed
  // later: ReadProfile puts the source and line in front.
  [[noreturn]] void Fail(const toml::node& node, std::string why) {
    throw Fault{node.source().begin, std::move(why)};
  }

  // Refuses a text of the security rules or the variables holding a NUL, a control character
  // (a tab too, in keys and names, which never hold one), or a no-break space: "<what>a NUL
  // character at column 6: 'RVJEL\x00'".
  // So is one longer than the policy and variables files take a line (1024 bytes): a key has
  // 255 characters at most, and a longer text is a rule that never matches.
  void RefuseUnseen(const toml::node& node, const std::string& what, std::string_view utf8,
                    bool tab_allowed = false) {
    constexpr std::size_t kLongestText = 1024;
    // Counted in UTF-8 bytes, before any conversion: exactly 1024 pass, 1025 do not. An accented
    // letter takes two of them.
    if (utf8.size() > kLongestText) {
      Fail(node, what + "more than " + std::to_string(kLongestText) + " bytes (" + std::to_string(utf8.size()) +
                     "): '" + qx::Echo(utf8) + "'");
    }
    // An empty answer means nothing was found; otherwise it describes the character and completes
    // the sentence begun by `what`.
    const std::string unseen = qx::UnseenCharacterIn(utf8, tab_allowed);
    if (!unseen.empty()) Fail(node, what + unseen + ": '" + qx::Echo(utf8) + "'");
  }

  // Compares names exactly, case included. With prefix "user." a stray `nmae` gives "unknown key
  // 'user.nmae' (known: name, group, ...)". The position reported is that of the key's value,
  // since the node is what carries it here.
  void Keys(const toml::table& table, std::string_view prefix,
            std::initializer_list<std::string_view> known) {
    for (const auto& [key, node] : table) {
      bool ok = false;
      for (std::string_view k : known) ok = ok || k == key.str();
      if (!ok) {
        std::string list;
        for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        Fail(node, "unknown key '" + qx::Echo(std::string(prefix) + std::string(key.str())) +
                       "' (known: " + list + ")");
      }
    }
  }

  // nullptr means the table is absent, which callers take as "leave these settings alone". A key
  // of that name with another type, such as `user = 1`, is a fault and never passes for absent.
  const toml::table* Table(const toml::table& parent, std::string_view key) {
    const toml::node* node = parent.get(key);
    if (node == nullptr) return nullptr;
    if (!node->is_table()) Fail(*node, "'" + std::string(key) + "' must be a table");
    return node->as_table();
  }

  // A text in Windows-1252, at most `room` characters (0: any length).
  void Text(const toml::table& t, std::string_view key, std::size_t room, std::string& into,
            const std::function<std::string(const std::string&)>& check = {}) {
    // A missing key returns before `into` is touched, which is how earlier settings survive a
    // profile that doesn't name them.
    const toml::node* node = t.get(key);
    if (node == nullptr) return;
    const std::optional<std::string> utf8 = node->value<std::string>();
    if (!node->is_string() || !utf8) Fail(*node, "'" + std::string(key) + "' must be a text");
    // The conversion is exact: a character with no place in Windows-1252 makes it fail, where a
    // substitute would quietly change a name or a key.
    const std::optional<std::string> text = qx::FromUtf8Exactly(*utf8);
    if (!text) {
      Fail(*node, "'" + std::string(key) + "' has a character outside Windows-1252: '" +
                      qx::Echo(*utf8) + "'");
    }
    // Measured after the conversion, when one character is one byte. Four accented letters are
    // eight bytes in UTF-8, yet fit a room of 4.
    if (room != 0 && text->size() > room) {
      Fail(*node, "'" + std::string(key) + "' is longer than " + std::to_string(room) +
                      " characters: '" + qx::Echo(*utf8) + "'");
    }
    // `check` sees the UTF-8 text, not the converted one, and answers with a whole message, or an
    // empty one to accept. It runs before the store, so a refused text never reaches `into`.
    if (check) {
      if (const std::string why = check(*utf8); !why.empty()) Fail(*node, why);
    }
    into = *text;
  }

  // Three answers: true, false, or nullopt for a missing key, so that callers can tell "set to
  // false" from "not mentioned". Texts and numbers are refused, 0 and 1 included.
  std::optional<bool> Flag(const toml::table& t, std::string_view key) {
    const toml::node* node = t.get(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_boolean()) Fail(*node, "'" + std::string(key) + "' must be true or false");
    return node->as_boolean()->get();
  }

  // `password` is looked for ahead of the general key check; the other way round it would get the
  // plain "unknown key" message and not the advice on what to use.
  void User(const toml::table& t) {
    if (const toml::node* password = t.get("password")) {
      Fail(*password, "the password is never kept in a profile: name the environment variable "
                      "that holds it with 'password_variable', or have it asked for with "
                      "'ask_password = true'");
    }
    Keys(t, "user.", {"name", "group", "company", "application", "step", "password_variable",
                      "ask_password"});
    // UserNameFault gives only the end of the sentence, so the name is put in front here, and an
    // empty answer must be passed on as it is for the name to be accepted.
    Text(t, "name", 0, config_.user, [](const std::string& name) {
      const std::string fault = UserNameFault(name);
      return fault.empty() ? fault : "the user name '" + qx::Echo(name) + "' " + fault;
    });
    Text(t, "group", 4, config_.group);
    Text(t, "company", 0, config_.company);
    Text(t, "application", 12, config_.application);
    Text(t, "step", 1, config_.step);
    std::string variable;
    Text(t, "password_variable", 0, variable, [](const std::string& name) {
      // A letter or underscore first, then letters, digits and underscores: `QX_PASS1` passes,
      // `1PASS` and `QX-PASS` do not. The empty test comes first because name[0] is read next.
      const bool valid =
          !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_') &&
          name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
              std::string::npos;
      return valid ? std::string()
                   : "'password_variable' is not an environment variable's name: '" +
                         qx::Echo(name) + "'";
    });
    // The check above refuses an empty name, so an empty `variable` here can only mean that the
    // key was not given.
    if (!variable.empty()) config_.password_variable = variable;
    if (const auto ask = Flag(t, "ask_password")) config_.ask_password = *ask;
    if (config_.ask_password && config_.password_variable) {
      Fail(*t.get("ask_password"), "give 'password_variable' or 'ask_password', not both");
    }
  }

  // Pairs each key with the byte it fills, so a new right needs an entry in both lists: the known
  // keys and the table below.
  void Rights(const toml::table& t) {
    Keys(t, "rights.", {"add", "modify", "delete", "view_only"});
    const std::pair<std::string_view, std::uint8_t*> rights[] = {
        {"add", &config_.a_adi}, {"modify", &config_.a_mod}, {"delete", &config_.a_bor},
        {"view_only", &config_.a_veronly}};
    for (const auto& [key, into] : rights) {
      const toml::node* node = t.get(key);
      if (node == nullptr) continue;
      const std::optional<std::int64_t> value = node->value<std::int64_t>();
      // value<> may convert from another type, hence the separate test that the node really is an
      // integer. The range test must come before the cast to one byte: 256 would otherwise be
      // stored as 0.
      if (!node->is_integer() || !value || *value < 0 || *value > 255) {
        Fail(*node, "'rights." + std::string(key) + "' must be a number from 0 to 255");
      }
      *into = static_cast<std::uint8_t>(*value);
    }
  }

  void Menu(const toml::table& t) {
    Keys(t, "menu.", {"boton", "hide_tree", "version", "reopen_at"});
    Text(t, "boton", 0, config_.boton);
    // The setting is a text, not a bool: "1" for true and empty for false. A missing key changes
    // neither.
    if (const auto hide = Flag(t, "hide_tree")) config_.hide_tree = *hide ? "1" : "";
    Text(t, "version", 60, config_.cnfopcion);
    Text(t, "reopen_at", 25, config_.proceso);
  }

  // Reads one list of security keys as Windows-1252, in the order written. A missing list gives an
  // empty one, the same as `[]`. It overloads the check of known names above; the number of
  // arguments decides which is called.
  std::vector<std::string> Keys(const toml::table& t, std::string_view key) {
    std::vector<std::string> keys;
    const toml::node* node = t.get(key);
    if (node == nullptr) return keys;
    const toml::array* array = node->as_array();
    if (array == nullptr) Fail(*node, "'security." + std::string(key) + "' must be a list of keys");
    const std::string list = "'security." + std::string(key) + "'";
    for (const toml::node& item : *array) {
      const std::optional<std::string> utf8 = item.value<std::string>();
      if (!item.is_string() || !utf8) Fail(item, list + " holds something that is not a key");
      // A key nobody can see for what it is would be a rule that never matches.
      RefuseUnseen(item, list + " holds a key with ", *utf8);
      const std::optional<std::string> text = qx::FromUtf8Exactly(*utf8);
      // Empty keys and keys with a space anywhere are refused, not trimmed, so " RVJEL" is a
      // fault.
      if (!text || text->empty() || text->find(' ') != std::string::npos) {
        Fail(item, list + " holds something that is not a key: '" + qx::Echo(*utf8) + "'");
      }
      keys.push_back(*text);
    }
    return keys;
  }

  void Security(const toml::table& t) {
    Keys(t, "security.", {"default", "allow", "deny", "verify_entries", "verify_controls",
                          "controls"});
    // Started from nothing, not from the config's present policy. An empty [security] table
    // therefore still puts a policy without rules in place of the earlier one.
    qx::siblings::kpz71::Policy policy;
    if (const toml::node* node = t.get("default")) {
      const std::optional<std::string> value = node->value<std::string>();
      if (!node->is_string() || (*value != "allow" && *value != "deny")) {
        Fail(*node, "'security.default' must be \"allow\" or \"deny\"");
      }
      policy.SetDefault(*value == "allow");
    }
    // One set serves both lists and holds the names in capitals, so "RVJEL" under allow and
    // "rvjel" under deny clash, as does a repeat within one list. `allow` is read first, so a key
    // in both is reported at the `deny` list.
    std::set<std::string> named;
    for (const bool allow : {true, false}) {
      for (const std::string& key : Keys(t, allow ? "allow" : "deny")) {
        if (!named.insert(qx::cp1252::Upper(key)).second) {
          Fail(*t.get(allow ? "allow" : "deny"),
               "the key '" + qx::Echo(qx::ToUtf8(key)) + "' is allowed or denied twice");
        }
        if (allow) {
          policy.Allow(key);
        } else {
          policy.Deny(key);
        }
      }
    }
    const bool entries = Flag(t, "verify_entries").value_or(false);
    const bool controls = Flag(t, "verify_controls").value_or(false);
    // With either flag on, both are written: `verify_entries = true` alone gives "1" and "0". With
    // neither on, no switch is set, so false and absent come to the same.
    if (entries || controls) policy.SetSwitch(kMenuProcedure, entries ? "1" : "0", controls ? "1" : "0");
    if (const toml::table* c = Table(t, "controls")) {
      // A control takes either one answer, `NAME = "S"`, or a table of answers by group, `NAME = {
      // any = "S", GRP = "N" }`. Both end in the `answer` lambda, once for each value.
      for (const auto& [name, node] : *c) {
        const std::string control(name.str());
        RefuseUnseen(node, "the control name holds ", control);
        const toml::node& control_node = node;  // clang 14 cannot capture a structured binding
        // Compared with the module's names and KPZ:GRUPO, which are Windows-1252.
        const auto cp1252 = [&](const toml::node& at, const std::string& what,
                                std::string_view utf8) {
          const std::optional<std::string> text = qx::FromUtf8Exactly(utf8);
          if (!text) {
            Fail(at, what + " has a character outside Windows-1252: '" + qx::Echo(utf8) + "'");
          }
          return *text;
        };
        // An empty `group` means the answer isn't tied to a named group. The one or two characters
        // are counted after conversion, so an accented letter counts as one.
        const auto answer = [&](const toml::node& value, std::string_view group) {
          const std::optional<std::string> utf8 = value.value<std::string>();
          const std::optional<std::string> text =
              value.is_string() && utf8 ? qx::FromUtf8Exactly(*utf8) : std::nullopt;
          if (!text || text->empty() || text->size() > 2) {
            Fail(value, "the answer for control '" + qx::Echo(control) +
                            "' must be one or two characters");
          }
          RefuseUnseen(value, "the answer for control '" + qx::Echo(control) + "' holds ", *utf8);
          policy.SetControl(cp1252(control_node, "the control name '" + qx::Echo(control) + "'", control),
                            *text, group);
        };
        if (const toml::table* groups = node.as_table()) {
          for (const auto& [group, value] : *groups) {
            RefuseUnseen(value, "the group name holds ", group.str());
            const std::string name_of_group =
                cp1252(value, "the group name '" + qx::Echo(group.str()) + "'", group.str());
            // `any` is recognised only in small letters; "ANY" would be taken as the name of a
            // group.
            answer(value, group.str() == "any" ? std::string_view() : name_of_group);
          }
        } else {
          answer(node, {});
        }
      }
    }
    // Stored last, once the whole table has been accepted.
    config_.policy = std::move(policy);
  }

  void Variables(const toml::table& t) {
    std::map<std::string, std::string> variables;
    for (const auto& [name, node] : t) {
      std::string value;
      // value_exact does not convert between types, so a boolean or a decimal number falls through
      // to the fault instead of being turned into text.
      if (const auto text = node.value_exact<std::string>()) {
        value = *text;
      } else if (const auto number = node.value_exact<std::int64_t>()) {
        // The number's value is kept, not its spelling: 0x1F in the profile becomes the text "31".
        value = std::to_string(*number);
      } else {
        Fail(node, "the variable '" + qx::Echo(name.str()) + "' must be a text or a number");
      }
      RefuseUnseen(node, "the variable's name holds ", name.str());
      // A value may hold a tab, as a line of a variables file may.
      RefuseUnseen(node, "the variable '" + qx::Echo(name.str()) + "' holds ", value, true);
      const std::optional<std::string> id = qx::FromUtf8Exactly(name.str());
      const std::optional<std::string> cp1252 = qx::FromUtf8Exactly(value);
      if (!id || !cp1252) {
        Fail(node, "the variable '" + qx::Echo(name.str()) +
                       "' has a character outside Windows-1252");
      }
      // Runs on the converted texts, so it must follow the Windows-1252 test; its answer is
      // already a full message.
      if (const std::string fault = VariableValueFault(*id, *cp1252); !fault.empty()) {
        Fail(node, fault);
      }
      // Named without case, as LEERVSV looks them up and as --variables reads them.
      if (!variables.emplace(qx::cp1252::Upper(*id), *cp1252).second) {
        Fail(node, "the variable '" + qx::Echo(name.str()) +
                       "' is given twice (names are compared without case)");
      }
    }
    // Replaces the earlier variables rather than merging with them: an empty [variables] table
    // leaves none.
    config_.variables = std::move(variables);
  }

  HostConfig& config_;
  std::string_view source_;
};

}  // namespace

// Two kinds of failure meet here, a text that is not TOML and TOML that breaks the profile's
// rules, and both leave with the same "source:line: reason" form.
bool ReadProfile(std::string_view utf8_text, std::string_view source, HostConfig& config,
                 std::string& error) {
  const auto where = [&](const toml::source_position& at) {
    return qx::EchoName(source) + ":" + std::to_string(at.line) + ": ";
  };
  toml::table root;
  try {
    root = toml::parse(utf8_text, source);
  } catch (const toml::parse_error& e) {
    // The parser quotes what it met, control characters (C1 among them) as they are.
    error = where(e.source().begin) + qx::Echo(e.description(), 400);
    return false;
  }
  // Reader works on this copy because it stores values as it goes: a fault in [menu] comes after
  // [user] has already been written.
  HostConfig read = config;
  try {
    Reader(read, source).Read(root);
  } catch (const Fault& fault) {
    error = where(fault.where) + fault.why;
    return false;
  }
  config = std::move(read);
  return true;
}

// The path also serves as the source name, so faults in the text name the file. When the file
// cannot be read, `error` is what ReadNamedFile left in it.
bool LoadProfile(const std::string& path, HostConfig& config, std::string& error) {
  const std::optional<std::string> text = qx::ReadNamedFile(path, error);
  if (!text) return false;
  return ReadProfile(*text, path, config, error);
}

}  // namespace qxdrm::apps
