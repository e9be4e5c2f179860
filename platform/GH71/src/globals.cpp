// The host's shared globals, each group behind its own lock, and the per-thread globals.
#include "gh71/globals.h"

#include <mutex>
#include <new>

#include "exported_data.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/published.h"
#include "qx/utf8.h"

extern "C" {
GH71_EXPORTED_DATA unsigned char gh71_glo_qvaria[gh71::kQvariaSize] = {};
}

namespace gh71 {
namespace {

// Read by every menu on every thread, written rarely: a read takes no lock.
struct Shared {
  qx::runtime::Published<KpzContext> kpz;
  qx::runtime::Published<GloContext> glo;
  std::mutex qvaria_mutex;
};

// Never destroyed: a thread may still read a global while the process exits.
Shared& TheShared() {
  static Shared* shared = new Shared;
  return *shared;
}

// A zero-terminated text ends at its first zero byte.
void CutAtZero(std::string& text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.erase(zero);
}

bool QvariaFits(std::size_t offset) {
  return offset <= kQvariaSize && kQvariaSize - offset >= sizeof(std::int32_t);
}

void ConstructByte(void* instance, const void*) { ::new (instance) std::uint8_t(0); }
void DestroyByte(void*) {}

std::uint8_t* ThreadByte(qx::runtime::ThreadVariable& variable) {
  return static_cast<std::uint8_t*>(QxThrGetInstance(&variable, nullptr));
}

}  // namespace

KpzContext ReadKpz() { return TheShared().kpz.Read(); }

template <typename Field>
Field ReadKpz(Field KpzContext::*field) {
  return TheShared().kpz.With([&](const KpzContext& kpz) { return kpz.*field; });
}

void EditKpz(const std::function<void(KpzContext&)>& edit) { TheShared().kpz.Change(edit); }

// Every menu that opens sets the same value: a look first, so that menus opening at once
// neither queue for the writer nor make every other thread fetch the context again to change
// nothing.
void SetKpzProceso(std::string_view value) {
  Shared& s = TheShared();
  const decltype(KpzContext::PROCESO) wanted(value);
  const auto same = [&](const KpzContext& kpz) { return kpz.PROCESO.View() == wanted.View(); };
  if (!s.kpz.With(same)) {
    s.kpz.Change([&](KpzContext& kpz) { kpz.PROCESO = wanted; });
  }
  if (qx::journal::Enabled()) {
    qx::journal::Record("KPZ:PROCESO set " + qx::ToUtf8(wanted.Trimmed()));
  }
}

GloContext ReadGlo() { return TheShared().glo.Read(); }

template <typename Field>
Field ReadGlo(Field GloContext::*field) {
  return TheShared().glo.With([&](const GloContext& glo) { return glo.*field; });
}

// Every field type of the two contexts.
template std::string ReadKpz(std::string KpzContext::*);
template qx::Text<1> ReadKpz(qx::Text<1> KpzContext::*);
template qx::Text<4> ReadKpz(qx::Text<4> KpzContext::*);
template qx::Text<12> ReadKpz(qx::Text<12> KpzContext::*);
template qx::Text<25> ReadKpz(qx::Text<25> KpzContext::*);
template qx::Text<60> ReadKpz(qx::Text<60> KpzContext::*);
template std::uint8_t ReadKpz(std::uint8_t KpzContext::*);
template std::string ReadGlo(std::string GloContext::*);
template qx::HostText<8> ReadGlo(qx::HostText<8> GloContext::*);

void EditGlo(const std::function<void(GloContext&)>& edit) {
  // The zero-terminated texts are cut before the edit is published, so no reader ever sees a
  // text that runs past its terminator.
  TheShared().glo.Change([&](GloContext& edited) {
    edit(edited);
    CutAtZero(edited.USUARIO);
    CutAtZero(edited.PASSWORD);
    CutAtZero(edited.GRUPO);
    CutAtZero(edited.COMPANIA);
  });
}

// As KPZ:PROCESO: every menu that opens sets the same module, so a look comes first.
void SetGloModulo(std::string_view value) {
  Shared& s = TheShared();
  const decltype(GloContext::MODULO) wanted(value);
  const auto same = [&](const GloContext& glo) { return glo.MODULO.View() == wanted.View(); };
  if (!s.glo.With(same)) {
    s.glo.Change([&](GloContext& glo) { glo.MODULO = wanted; });
  }
  if (qx::journal::Enabled()) {
    qx::journal::Record("GLO:MODULO set " + qx::ToUtf8(wanted.View()));
  }
}

std::optional<std::int32_t> ReadQvariaInt32(std::size_t offset) {
  if (!QvariaFits(offset)) return std::nullopt;
  Shared& s = TheShared();
  std::lock_guard lock(s.qvaria_mutex);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < sizeof value; ++i) {
    value |= static_cast<std::uint32_t>(gh71_glo_qvaria[offset + i]) << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

bool WriteQvariaInt32(std::size_t offset, std::int32_t value) {
  if (!QvariaFits(offset)) return false;
  Shared& s = TheShared();
  std::lock_guard lock(s.qvaria_mutex);
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < sizeof bits; ++i) {
    gh71_glo_qvaria[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
  }
  return true;
}

std::uint8_t* ThreadGlobalRequest() { return ThreadByte(gh71_global_request); }
std::uint8_t* ThreadGlobalResponse() { return ThreadByte(gh71_global_response); }
std::uint8_t* ThreadVCRRequest() { return ThreadByte(gh71_vcr_request); }

}  // namespace gh71

extern "C" {
GH71_EXPORTED_DATA qx::runtime::ThreadVariable gh71_global_request = {
    1, 1, &gh71::ConstructByte, &gh71::DestroyByte, "GlobalRequest"};
GH71_EXPORTED_DATA qx::runtime::ThreadVariable gh71_global_response = {
    1, 1, &gh71::ConstructByte, &gh71::DestroyByte, "GlobalResponse"};
GH71_EXPORTED_DATA qx::runtime::ThreadVariable gh71_vcr_request = {
    1, 1, &gh71::ConstructByte, &gh71::DestroyByte, "VCRRequest"};
}
