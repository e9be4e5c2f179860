/*
 * Words the reasons why a program could not be started. Each reason is built as a pair, the
 * journal's English text first and the user's Spanish text second, so both describe the same
 * failure. Where a system error is involved, the journal takes the error's own message, while the
 * user's half goes through SystemReasonInSpanish.
 */
#include "program_reason.h"

#include <utility>

#include "qx/echo.h"

// Paths come from PATH and the host's settings: every one is shown escaped.
namespace qx::runtime::detail {

// The folder is mentioned only if one was set, so the message never names a place that was not
// searched.
ProgramReason NotFound(bool in_program_folder) {
  if (!in_program_folder) return {"not found on PATH", "no está en el PATH"};
  return {"not found in the program folder or on PATH",
          "no está en la carpeta del programa ni en el PATH"};
}

ProgramReason NoSuchFile() { return {"no such file", "no existe"}; }

// For a name that contains a slash but does not begin with one, such as "bin/tool":
// ProgramCandidates yields nothing for it.
ProgramReason RelativePath() {
  return {"a relative path is not looked up", "una ruta relativa no se busca"};
}

ProgramReason IsFolder(const std::string& path) {
  return {EchoName(path) + " is a folder", EchoName(path) + " es una carpeta"};
}

ProgramReason NotExecutable(const std::string& path) {
  return {EchoName(path) + " is not executable", EchoName(path) + " no es ejecutable"};
}

ProgramReason CannotOpenLog(const std::string& path, std::error_code error) {
  return {"cannot open the program log " + EchoName(path) + ": " + error.message(),
          "no se puede abrir el registro de programas " + EchoName(path) + ": " +
              SystemReasonInSpanish(error)};
}

// The caller supplies both wordings of why; they must state the same fault, since nothing here
// checks that they match.
ProgramReason LogRefused(const std::string& path, const std::string& why, const std::string& why_in_spanish) {
  return {"cannot use the program log " + EchoName(path) + ": " + why,
          "no se puede usar el registro de programas " + EchoName(path) + ": " + why_in_spanish};
}

ProgramReason SystemRefused(const std::string& path, std::error_code error) {
  // An empty path means the failure belongs to no particular file, as when memory runs out while
  // preparing the spawn; the text then starts with the error itself.
  const std::string at = path.empty() ? "" : EchoName(path) + ": ";
  return {at + error.message(), at + SystemReasonInSpanish(error)};
}

std::string SystemReasonInSpanish(std::error_code error) {
  using std::errc;
  // The reasons a start can meet; errc compares equal across the system's own codes.
  static const std::pair<errc, const char*> kReasons[] = {
      {errc::no_such_file_or_directory, "no existe"},
      {errc::permission_denied, "permiso denegado"},
      {errc::operation_not_permitted, "operación no permitida"},
      {errc::not_a_directory, "una parte de la ruta no es una carpeta"},
      {errc::is_a_directory, "es una carpeta"},
      {errc::executable_format_error, "no es un programa que el sistema pueda ejecutar"},
      {errc::not_enough_memory, "no hay memoria suficiente"},
      {errc::resource_unavailable_try_again, "el sistema no admite más procesos ahora"},
      {errc::too_many_files_open, "demasiados archivos abiertos"},
      {errc::too_many_files_open_in_system, "demasiados archivos abiertos en el sistema"},
      {errc::too_many_symbolic_link_levels, "demasiados enlaces simbólicos"},
      {errc::filename_too_long, "el nombre es demasiado largo"},
      {errc::text_file_busy, "el archivo se está escribiendo"},
      {errc::read_only_file_system, "el disco es de solo lectura"},
      {errc::no_space_on_device, "no queda espacio en el disco"},
      {errc::argument_list_too_long, "la línea de órdenes es demasiado larga"},
      {errc::io_error, "error de entrada o salida"},
  };
  for (const auto& [code, words] : kReasons) {
    // Comparing an error_code with an errc goes through the portable condition, not the raw
    // number, so one table serves codes of different categories.
    if (error == code) return words;
  }
  // An error outside the table still gives the user its number: a value of 22 without an entry
  // reads "error 22 del sistema".
  return "error " + std::to_string(error.value()) + " del sistema";
}

}  // namespace qx::runtime::detail
