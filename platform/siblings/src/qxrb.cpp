// QXRB, the reader of system variables, answering from the variables set or loaded.
#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "qx/runtime/journal.h"
#include "qx/runtime/published.h"
#include "qx/siblings/entries.h"
#include "qx/siblings/qxrb.h"
#include "qx/named_file.h"
#include "qx/utf8.h"
#include "support.h"

namespace qx::siblings::qxrb {
namespace {

using detail::ConfigLine;
using detail::NameKey;

// Keyed by the identifier upper-cased and without trailing spaces.
using Variables = std::map<std::string, std::string>;
// The same, found by a key made on the reader's stack (std::less<>): LEERVSV is asked by every
// menu that opens.
using InForce = std::map<std::string, std::string, std::less<>>;

std::atomic<std::uint64_t> changes{0};

// Read by every menu that opens, on many threads at once; written rarely.
qx::runtime::Published<InForce>& TheCurrent() {
  // Dies with the library: a module may be unloaded, and what it held must go with it.
  static qx::runtime::Published<InForce> current;
  return current;
}


// The variable's value, or `defecto` ("" when left out) for one never set. With no variables
// at all, no key is made to look for.
std::string ValueOr(std::string_view identificador, std::optional<std::string_view> defecto) {
  return TheCurrent().With([&](const InForce& variables) {
    if (!variables.empty()) {
      const detail::NameKeyView key(identificador);
      const auto it = variables.find(key.View());
      if (it != variables.end()) return it->second;
    }
    return std::string(defecto.value_or(std::string_view()));
  });
}

}  // namespace

void SetVariable(std::string_view identificador, std::string_view value) {
  std::string key = NameKey(identificador);
  TheCurrent().Change([&](InForce& variables) { variables[key] = std::string(value); });
  ++changes;
}

void ClearVariables() {
  TheCurrent().Replace(InForce());
  ++changes;
}

void ReplaceVariables(const std::map<std::string, std::string>& variables) {
  InForce next;
  // Keys in another order once made keys; a later one of the same key wins, as SetVariable's.
  for (const auto& [identificador, value] : variables) next.insert_or_assign(NameKey(identificador), value);
  TheCurrent().Replace(std::move(next));
  ++changes;
}

std::uint64_t VariableChanges() { return changes.load(); }

std::optional<std::map<std::string, std::string>> ParseVariables(std::string_view utf8_text,
                                                                 std::string_view source,
                                                                 std::string& error,
                                                                 const ValueCheck& check) {
  const std::optional<std::vector<ConfigLine>> lines =
      detail::ReadConfigLines(utf8_text, source, error);
  if (!lines) return std::nullopt;
  Variables variables;
  std::map<std::string, int> first_line;
  for (const ConfigLine& line : *lines) {
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos) {
      error = detail::LineError(source, line, "expected identifier=value");
      return std::nullopt;
    }
    const std::vector<std::string_view> name =
        detail::Words(std::string_view(line.text).substr(0, equals));
    if (name.size() != 1) {
      error = detail::LineError(source, line,
                                name.empty() ? "no identifier before '='"
                                             : "an identifier holds no space");
      return std::nullopt;
    }
    const std::string key = NameKey(name.front());
    if (const auto [it, inserted] = first_line.emplace(key, line.number); !inserted) {
      error = detail::LineError(source, line,
                                "variable already given on line " + std::to_string(it->second));
      return std::nullopt;
    }
    const std::vector<std::string_view> after =
        detail::Words(std::string_view(line.text).substr(equals + 1));
    // The value as written between its first and last word, inner spaces kept.
    std::string value;
    if (!after.empty()) {
      value.assign(after.front().data(),
                   after.back().data() + after.back().size() - after.front().data());
    }
    if (check) {
      if (const std::string fault = check(name.front(), value); !fault.empty()) {
        error = detail::LineError(source, line, fault);
        return std::nullopt;
      }
    }
    variables[key] = std::move(value);
  }
  return variables;
}

std::optional<std::map<std::string, std::string>> ReadVariables(const std::string& path,
                                                                std::string& error,
                                                                const ValueCheck& check) {
  const std::optional<std::string> text = qx::ReadNamedFile(path, error);
  if (!text) return std::nullopt;
  return ParseVariables(*text, path, error, check);
}

bool LoadVariables(const std::string& path, std::string& error) {
  std::optional<Variables> variables = ReadVariables(path, error);
  if (!variables) return false;
  TheCurrent().Replace(InForce(std::make_move_iterator(variables->begin()),
                               std::make_move_iterator(variables->end())));
  ++changes;
  return true;
}

}  // namespace qx::siblings::qxrb

void QxrbInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("QXRB", errors, settings);
}
void QxrbKill() { qx::siblings::detail::EnterKill("QXRB"); }

namespace {

// An argument as the journal shows it: a text quoted, one left out as "-".
std::string Argument(std::optional<std::string_view> text) {
  return text ? "\"" + qx::siblings::detail::ForJournal(*text) + "\"" : std::string("-");
}

}  // namespace

std::string LEERVSV(std::string_view identificador, std::optional<std::uint8_t> option,
                    std::optional<std::string_view> descripcion,
                    std::optional<std::string_view> tipo, std::optional<std::string_view> defecto,
                    std::optional<std::string_view> extra1,
                    std::optional<std::string_view> extra2) {
  std::string value = qx::siblings::qxrb::ValueOr(identificador, defecto);
  if (qx::journal::Enabled()) {
    // The answer first, where readers of the journal look for it; then everything the caller
    // told the reader, so that a trail shows the whole question.
    qx::journal::Record("QXRB LEERVSV " + qx::siblings::detail::ForJournal(identificador) +
                        " -> " + qx::ToUtf8(value) + " (option=" +
                        (option ? std::to_string(*option) : std::string("-")) +
                        " descripcion=" + Argument(descripcion) + " tipo=" + Argument(tipo) +
                        " defecto=" + Argument(defecto) + " extra1=" + Argument(extra1) +
                        " extra2=" + Argument(extra2) + ")");
  }
  return value;
}
