// QXRB, the reader of the application's system variables. In this stand-in the values come
// from variables set through the functions below or loaded from a file; a variable never set
// answers the default the caller passes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// LEERVSV returns a C++ text across its C name; every library of ours is built by one
// toolchain, so the layout agrees on both sides.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

// The value of the variable named `identificador` (compared upper-cased, trailing spaces
// ignored), or `defecto` ("" when left out) for a variable never set. `option`, `descripcion`,
// `tipo` and the two extra texts describe the variable to the real reader; this one only
// journals them after the answer: "QXRB LEERVSV MCH:MNJ_Convenio -> 1 (option=0
// descripcion="..." tipo="Numerica" defecto="0" extra1=- extra2=-)", one left out as "-".
// Texts are Windows-1252.
extern "C" std::string LEERVSV(std::string_view identificador,
                               std::optional<std::uint8_t> option = std::nullopt,
                               std::optional<std::string_view> descripcion = std::nullopt,
                               std::optional<std::string_view> tipo = std::nullopt,
                               std::optional<std::string_view> defecto = std::nullopt,
                               std::optional<std::string_view> extra1 = std::nullopt,
                               std::optional<std::string_view> extra2 = std::nullopt);

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace qx::siblings::qxrb {

// Windows-1252 texts. Safe from any thread.
void SetVariable(std::string_view identificador, std::string_view value);
void ClearVariables();
// Every variable replaced by `variables` (identifier to value) at once: one copy of the set
// in force is made, where a SetVariable for each would copy it for every one.
void ReplaceVariables(const std::map<std::string, std::string>& variables);
// How many times the variables in force have been changed or replaced since the library was
// loaded.
std::uint64_t VariableChanges();

// Replaces every variable by those of a UTF-8 file of lines "identifier=value" (spaces around
// either are dropped; blank lines and lines starting with "#" are skipped). On a bad line
// returns false with `error` naming the file, the line and its text, and keeps the variables
// as they were.
bool LoadVariables(const std::string& path, std::string& error);
// What a reader of the variables makes of one value: "" when it takes it, else why not. Given
// the identifier as written and the value (Windows-1252).
using ValueCheck = std::function<std::string(std::string_view identifier, std::string_view value)>;
// The same lines from a text, `source` naming it in the error; a value `check` refuses is a
// bad line.
std::optional<std::map<std::string, std::string>> ParseVariables(std::string_view utf8_text,
                                                                 std::string_view source,
                                                                 std::string& error,
                                                                 const ValueCheck& check = {});
// The same file read, without setting anything: identifiers upper-cased, trailing spaces gone.
std::optional<std::map<std::string, std::string>> ReadVariables(const std::string& path,
                                                                std::string& error,
                                                                const ValueCheck& check = {});

}  // namespace qx::siblings::qxrb
