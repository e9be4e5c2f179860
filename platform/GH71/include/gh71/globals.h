// The host application's globals, published by the host library. The KPZ: context and the
// GLO: globals are shared by every thread and written by several of them, so they are read
// and written only through the guarded functions below. GlobalRequest, GlobalResponse and
// VCRRequest are per-thread: each thread has its own instance, reached through
// THR$GetInstance. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "qx/runtime/module.h"
#include "qx/runtime/symbol.h"
#include "qx/text.h"

namespace gh71 {

// KPZ: the security service's context for the signed-in user.
struct KpzContext {
  std::string USUARIO;      // variable length
  qx::Text<12> APLICACION;
  qx::Text<4> GRUPO;
  qx::Text<25> PROCESO;     // the running procedure
  std::string OCULTAARBOL;  // variable length; "1..." hides a menu while its procedure runs
  qx::Text<1> PASO;
  qx::Text<60> CNFOPCION;
  std::uint8_t A_ADI = 0;
  std::uint8_t A_MOD = 0;
  std::uint8_t A_BOR = 0;
  std::uint8_t A_VERONLY = 0;
};

// GLO: the host application's own globals. The four zero-terminated texts end at their first
// zero byte: whatever follows one is dropped when they are written.
struct GloContext {
  std::string BOTON;            // flag characters, first position 1
  qx::HostText<8> MODULO;       // zero-terminated, room for 8; a longer value is cut
  std::string USUARIO;          // zero-terminated
  std::string PASSWORD;         // zero-terminated; never journalled nor logged
  std::string GRUPO;            // zero-terminated
  std::string COMPANIA;         // zero-terminated
};

// A consistent copy of the whole context, taken under its lock.
KpzContext ReadKpz();
// One field of it, copied under the lock without the rest: what a reader that needs one value
// uses, so many threads reading at once neither copy the whole context nor wait for each other.
template <typename Field>
Field ReadKpz(Field KpzContext::*field);
// Changes the context under its lock: other threads see all of the edit or none of it.
// `edit` must not call back into these functions.
void EditKpz(const std::function<void(KpzContext&)>& edit);
// KPZ:PROCESO alone, as every menu that opens writes it. Journalled.
void SetKpzProceso(std::string_view value);

GloContext ReadGlo();
template <typename Field>
Field ReadGlo(Field GloContext::*field);
void EditGlo(const std::function<void(GloContext&)>& edit);
// GLO:MODULO alone, cut at its room of 8. Journalled.
void SetGloModulo(std::string_view value);

// The record GLO:QVARIA, whose layout is the host's. Its 32-bit fields are little-endian and
// need not be aligned (the module reads the one at byte 317).
inline constexpr std::size_t kQvariaSize = 1024;
// The 32-bit integer at `offset`; nullopt when it would not fit in the record.
std::optional<std::int32_t> ReadQvariaInt32(std::size_t offset);
// False, with the record unchanged, when the integer would not fit in the record.
bool WriteQvariaInt32(std::size_t offset, std::int32_t value);

// The calling thread's instances of the per-thread globals (0 until set), or nullptr when the
// runtime has none for this thread.
std::uint8_t* ThreadGlobalRequest();
std::uint8_t* ThreadGlobalResponse();
std::uint8_t* ThreadVCRRequest();

}  // namespace gh71

extern "C" {
// The exported record, for modules that take its address. Such a module reads it unguarded,
// as on the real system; code of ours goes through the guarded functions above.
extern unsigned char gh71_glo_qvaria[gh71::kQvariaSize] QX_SYMBOL("$GLO:GLO:QVARIA");
// Each thread's instance is one unsigned byte.
extern qx::runtime::ThreadVariable gh71_global_request QX_SYMBOL("GlobalRequest");
extern qx::runtime::ThreadVariable gh71_global_response QX_SYMBOL("GlobalResponse");
extern qx::runtime::ThreadVariable gh71_vcr_request QX_SYMBOL("VCRRequest");
}
