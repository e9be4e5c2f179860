// The menu list as the help module's GenAyuda receives it: records of the menu entry record's
// twelve fields back to back, 443 bytes with no padding, handed over whole. DYV reads them
// through its own view of that layout, so that view and the menu's records agree byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "qx/text.h"

namespace qx::siblings {

struct HelpMenuList {
  const void* records;       // `count` records, `record_size` bytes apart
  std::int32_t count;
  std::int32_t record_size;  // at least sizeof(HelpMenuRecord); the menu hands exactly that
};

// DYV's view of one menu entry record: packed, as the fields lie back to back. Read by value
// (copied out of the list), never through a reference to a field.
#pragma pack(push, 1)
struct HelpMenuRecord {
  qx::Text<100> TEXTO;
  std::int32_t NORMALFG;
  std::int32_t NORMALBG;
  std::int32_t SELECTEDFG;
  std::int32_t SELECTEDBG;
  std::int32_t ICONO;
  std::int32_t LEVEL;
  std::uint8_t BOTON;
  qx::Text<3> ORDEN;
  qx::Text<255> PROCEDIMIENTO;
  qx::Text<30> PROCESO;
  qx::Text<30> MODULO;
};
#pragma pack(pop)

static_assert(sizeof(qx::Text<100>) == 100 && alignof(qx::Text<100>) == 1);
static_assert(offsetof(HelpMenuRecord, TEXTO) == 0);
static_assert(offsetof(HelpMenuRecord, NORMALFG) == 100);
static_assert(offsetof(HelpMenuRecord, NORMALBG) == 104);
static_assert(offsetof(HelpMenuRecord, SELECTEDFG) == 108);
static_assert(offsetof(HelpMenuRecord, SELECTEDBG) == 112);
static_assert(offsetof(HelpMenuRecord, ICONO) == 116);
static_assert(offsetof(HelpMenuRecord, LEVEL) == 120);
static_assert(offsetof(HelpMenuRecord, BOTON) == 124);
static_assert(offsetof(HelpMenuRecord, ORDEN) == 125);
static_assert(offsetof(HelpMenuRecord, PROCEDIMIENTO) == 128);
static_assert(offsetof(HelpMenuRecord, PROCESO) == 383);
static_assert(offsetof(HelpMenuRecord, MODULO) == 413);
static_assert(sizeof(HelpMenuRecord) == 443);
static_assert(std::is_trivially_copyable_v<HelpMenuRecord>);  // read with memcpy

inline constexpr std::int32_t kHelpMenuRecordSize = sizeof(HelpMenuRecord);

}  // namespace qx::siblings
