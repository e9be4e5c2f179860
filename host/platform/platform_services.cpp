/*
 * Answers the module's host interfaces by passing calls on to global functions of the sibling
 * libraries and to the gh71 readers and setters. The adapter classes have no data members, so
 * nothing is cached here and two reads in a row may straddle another thread's write.
 * PlatformServices creates one object per adapter and hands out a single bundle that refers to
 * them.
 */
#include "qxdrm/host/platform_services.h"

#include "gh71/globals.h"
#include "qx/siblings/kpz71.h"
#include "qx/siblings/qxrb.h"

namespace qxdrm::host {
namespace {

using gh71::GloContext;
using gh71::KpzContext;

class PlatformSecurity : public SecurityService {
 public:
  bool O_VERIFI(std::string_view usuario, std::string_view aplicacion,
                std::string_view key) override {
    // The leading :: is required here and in the other forwarding methods: inside the class the
    // plain name finds the member itself, and the call would recurse without end.
    return ::O_VERIFI(usuario, aplicacion, key);
  }
  std::string LEERSPR(std::string_view aplicacion, std::string_view procedimiento) override {
    return ::LEERSPR(aplicacion, procedimiento);
  }
  std::string LEERSCC(std::string_view aplicacion, std::string_view procedimiento,
                      std::string_view control, std::string_view grupo) override {
    return ::LEERSCC(aplicacion, procedimiento, control, grupo);
  }
  void O_TRAERTF(std::string_view nombre, std::string_view aplicacion, std::string_view modulo,
                 std::string_view procedimiento) override {
    ::O_TRAERTF(nombre, aplicacion, modulo, procedimiento);
  }
  // The service keeps lists of its own; the definitions it edits come back into ours.
  void KPZ045(ControlsList& controls, FieldsList& fields) override {
    // The service's record types are distinct from ours, so rows are copied field by field both
    // ways. Our lists stay untouched until the call returns.
    qx::siblings::kpz71::ControlsList their_controls;
    for (const ControlRecord& c : controls) their_controls.push_back({c.NOMBRECONTROL});
    qx::siblings::kpz71::FieldsList their_fields;
    for (const FieldRecord& f : fields) their_fields.push_back({f.NOMBRECAMPO, f.ARCHIVO});
    ::KPZ045(their_controls, their_fields);
    // Emptying first makes the result replace the input instead of following it: two controls in
    // and three back leave three, not five. Iterators the caller held into either list are invalid
    // afterwards.
    controls.clear();
    for (const auto& c : their_controls) controls.push_back({c.NOMBRECONTROL});
    fields.clear();
    for (const auto& f : their_fields) fields.push_back({f.NOMBRECAMPO, f.ARCHIVO});
  }
};

class PlatformKpz : public KpzGlobals {
 public:
  std::string USUARIO() const override { return gh71::ReadKpz(&KpzContext::USUARIO); }
  qx::Text<12> APLICACION() const override { return gh71::ReadKpz(&KpzContext::APLICACION); }
  qx::Text<4> GRUPO() const override { return gh71::ReadKpz(&KpzContext::GRUPO); }
  qx::Text<25> PROCESO() const override { return gh71::ReadKpz(&KpzContext::PROCESO); }
  void SetPROCESO(std::string_view value) override { gh71::SetKpzProceso(value); }
  std::string OCULTAARBOL() const override { return gh71::ReadKpz(&KpzContext::OCULTAARBOL); }
  qx::Text<1> PASO() const override { return gh71::ReadKpz(&KpzContext::PASO); }
  qx::Text<60> CNFOPCION() const override { return gh71::ReadKpz(&KpzContext::CNFOPCION); }
  std::uint8_t A_ADI() const override { return gh71::ReadKpz(&KpzContext::A_ADI); }
  std::uint8_t A_MOD() const override { return gh71::ReadKpz(&KpzContext::A_MOD); }
  std::uint8_t A_BOR() const override { return gh71::ReadKpz(&KpzContext::A_BOR); }
  std::uint8_t A_VERONLY() const override { return gh71::ReadKpz(&KpzContext::A_VERONLY); }
};

class PlatformGlo : public GloGlobals {
 public:
  std::string BOTON() const override { return gh71::ReadGlo(&GloContext::BOTON); }
  void SetMODULO(std::string_view value) override { gh71::SetGloModulo(value); }
  std::string MODULO() const override {
    // The field is not a std::string, so its view is copied into an owned one within the same
    // expression, while what it looks at still exists.
    return std::string(gh71::ReadGlo(&GloContext::MODULO).View());
  }
  std::string USUARIO() const override { return gh71::ReadGlo(&GloContext::USUARIO); }
  std::string PASSWORD() const override { return gh71::ReadGlo(&GloContext::PASSWORD); }
  std::string GRUPO() const override { return gh71::ReadGlo(&GloContext::GRUPO); }
  std::string COMPANIA() const override { return gh71::ReadGlo(&GloContext::COMPANIA); }
  // An absent value reads as 0, which the caller cannot tell from a stored 0.
  std::int32_t QVARIA_AT_317() const override { return gh71::ReadQvariaInt32(317).value_or(0); }
};

class PlatformVariables : public SystemVariables {
 public:
  std::string LEERVSV(std::string_view identificador, std::optional<std::uint8_t> option,
                      std::optional<std::string_view> descripcion,
                      std::optional<std::string_view> tipo,
                      std::optional<std::string_view> defecto,
                      std::optional<std::string_view> extra1,
                      std::optional<std::string_view> extra2) override {
    // The optionals go on as they came, so a text left out stays distinct from an empty one.
    return ::LEERVSV(identificador, option, descripcion, tipo, defecto, extra1, extra2);
  }
};

// A thread the runtime has no instance for reads 0 and writes nowhere.
class PlatformThreadGlobals : public ThreadGlobals {
 public:
  // The pointer is fetched again on every call because one object serves all threads; keeping it
  // would hand one thread's global to another.
  std::uint8_t GlobalRequest() const override { return Read(gh71::ThreadGlobalRequest()); }
  void SetGlobalRequest(std::uint8_t v) override { Write(gh71::ThreadGlobalRequest(), v); }
  std::uint8_t GlobalResponse() const override { return Read(gh71::ThreadGlobalResponse()); }
  void SetGlobalResponse(std::uint8_t v) override { Write(gh71::ThreadGlobalResponse(), v); }
  // Passed on without the null check that Read and Write make, so a null pointer would reach the
  // caller.
  std::uint8_t* VCRRequest() override { return gh71::ThreadVCRRequest(); }

 private:
  static std::uint8_t Read(const std::uint8_t* p) { return p != nullptr ? *p : 0; }
  static void Write(std::uint8_t* p, std::uint8_t v) {
    if (p != nullptr) *p = v;
  }
};

}  // namespace

const Services& PlatformServices() {
  // Local statics are built once, on the first call, even if several threads arrive together. The
  // adapters come before the bundle because it holds references to them, and destruction in
  // reverse order removes the bundle first.
  static PlatformSecurity security;
  static PlatformKpz kpz;
  static PlatformGlo glo;
  static PlatformVariables variables;
  static PlatformThreadGlobals thread;
  static const Services services{security, kpz, glo, variables, &thread};
  return services;
}

}  // namespace qxdrm::host
