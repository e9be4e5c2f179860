// GenAyuda reads the menu list record by record in the layout of the menu entry record, as
// the menu hands it over; the records here are laid out byte by byte, not through DYV's view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "journal_fixture.h"
#include "qx/siblings/help_menu.h"
#include "qx/siblings/procedures.h"

namespace qx::siblings {
namespace {

using ::testing::ElementsAre;

struct Entry {
  std::string_view texto;  // Windows-1252
  std::int32_t level;
  std::string_view orden;
};

// Blanks the whole field first, then copies at most `width` bytes, so a short value is padded with
// spaces, a long one is cut instead of spilling into the next field, and no terminator is written.
// "Facturacion" in the 100 bytes of TEXTO is 11 letters and 89 spaces.
void PutText(unsigned char* at, std::size_t width, std::string_view value) {
  std::memset(at, ' ', width);
  std::memcpy(at, value.data(), std::min(width, value.size()));
}

// Goes through memcpy because the target may be at an odd address, where storing through an
// int32_t pointer would be undefined.
void PutInt(unsigned char* at, std::int32_t value) { std::memcpy(at, &value, sizeof value); }

// `entries` laid out `record_size` bytes apart, starting `offset` bytes into the buffer; every
// field the journal does not show holds something that would show if read by mistake.
std::vector<unsigned char> Layout(const std::vector<Entry>& entries, std::size_t record_size,
                                  std::size_t offset = 0) {
  // The 0xEE filler stays wherever no field is written: in the `offset` bytes before the first
  // record and between records wider than 443 bytes. With 452 each record is followed by 9 such
  // bytes, which show up if the reader steps by the layout's size instead of the list's.
  std::vector<unsigned char> bytes(offset + entries.size() * record_size, 0xEE);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    unsigned char* r = bytes.data() + offset + i * record_size;
    PutText(r + 0, 100, entries[i].texto);
    // Five integers at offsets 100, 104, 108, 112 and 116 get 30583 to 30587 (0x7777 is 30583).
    // Each differs from its neighbours, so two fields read in the wrong order change the text that
    // kFields expects.
    for (int field = 0; field < 5; ++field) PutInt(r + 100 + 4 * field, 0x7777 + field);
    PutInt(r + 120, entries[i].level);
    // The single byte at 124 pushes everything after it off any alignment: the next text starts at
    // 125, and the last one ends at 413 + 30 = 443.
    r[124] = 9;
    PutText(r + 125, 3, entries[i].orden);
    PutText(r + 128, 255, "PUDR:LIQCNV");
    PutText(r + 383, 30, "RVDR");
    PutText(r + 413, 30, "Facturacion");
  }
  return bytes;
}

// What the journal shows of the fields Layout fills alike in every record.
const std::string kFields =
    " colours=30583/30584/30585/30586 icon=30587 boton=9 key=PUDR:LIQCNV proceso=RVDR "
    "modulo=Facturacion ";

class GenAyuda : public testing::SiblingTest {};

TEST(HelpMenuRecordLayout, IsTheTwelveFieldsBackToBack) {
  struct Field {
    const char* name;
    std::size_t offset, size;
  };
  const Field fields[] = {
      {"TEXTO", offsetof(HelpMenuRecord, TEXTO), sizeof(HelpMenuRecord::TEXTO)},
      {"NORMALFG", offsetof(HelpMenuRecord, NORMALFG), sizeof(HelpMenuRecord::NORMALFG)},
      {"NORMALBG", offsetof(HelpMenuRecord, NORMALBG), sizeof(HelpMenuRecord::NORMALBG)},
      {"SELECTEDFG", offsetof(HelpMenuRecord, SELECTEDFG), sizeof(HelpMenuRecord::SELECTEDFG)},
      {"SELECTEDBG", offsetof(HelpMenuRecord, SELECTEDBG), sizeof(HelpMenuRecord::SELECTEDBG)},
      {"ICONO", offsetof(HelpMenuRecord, ICONO), sizeof(HelpMenuRecord::ICONO)},
      {"LEVEL", offsetof(HelpMenuRecord, LEVEL), sizeof(HelpMenuRecord::LEVEL)},
      {"BOTON", offsetof(HelpMenuRecord, BOTON), sizeof(HelpMenuRecord::BOTON)},
      {"ORDEN", offsetof(HelpMenuRecord, ORDEN), sizeof(HelpMenuRecord::ORDEN)},
      {"PROCEDIMIENTO", offsetof(HelpMenuRecord, PROCEDIMIENTO), sizeof(HelpMenuRecord::PROCEDIMIENTO)},
      {"PROCESO", offsetof(HelpMenuRecord, PROCESO), sizeof(HelpMenuRecord::PROCESO)},
      {"MODULO", offsetof(HelpMenuRecord, MODULO), sizeof(HelpMenuRecord::MODULO)},
  };
  // The expected offset of a field is the sum of the widths before it, so one padding byte
  // anywhere makes that field and the later ones fail by name. BOTON is due at 6 * 4 + 100 = 124
  // and PROCEDIMIENTO at 124 + 1 + 3 = 128.
  const std::size_t widths[] = {100, 4, 4, 4, 4, 4, 4, 1, 3, 255, 30, 30};
  std::size_t at = 0;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(fields[i].offset, at) << fields[i].name;
    EXPECT_EQ(fields[i].size, widths[i]) << fields[i].name;
    at += widths[i];
  }
  EXPECT_EQ(at, 443u);
  // Offsets cannot reveal padding after the last field, so the size is checked too: a struct
  // aligned to 4 bytes would be rounded up to 444.
  EXPECT_EQ(sizeof(HelpMenuRecord), 443u);
  EXPECT_EQ(kHelpMenuRecordSize, 443);
}

TEST_F(GenAyuda, JournalsEveryRecordInOrderWithItsLevel) {
  // Fills TEXTO to its last byte, with no space or terminator to stop at; a reader that looks for
  // an end instead of counting 100 bytes runs on into the colours.
  const std::string full_width(100, 'x');
  const std::vector<Entry> entries = {
      {"Facturacion", -1, "001"},
      {"Liquidaci\xF3n", 3, "002"},
      {"?Consultas", -2, "003"},
      {full_width, 4, "039"},
  };
  struct Case {
    const char* what;
    std::size_t record_size;
    std::size_t offset;
  };
  // A list may keep its records further apart than the layout, or not aligned at all.
  const Case cases[] = {{"packed", 443, 0}, {"spaced", 452, 0}, {"unaligned", 443, 1}};
  for (const Case& c : cases) {
    journal_.Clear();
    // The list only points into `bytes`, so the buffer has to live until the call returns. The
    // same `offset` goes to Layout and to the pointer, otherwise the first record would be read
    // from the filler.
    const std::vector<unsigned char> bytes = Layout(entries, c.record_size, c.offset);
    const HelpMenuList list{bytes.data() + c.offset, static_cast<std::int32_t>(entries.size()),
                            static_cast<std::int32_t>(c.record_size)};
    // The title's literal is split after \xF3 because a hex escape takes every hex digit that
    // follows, and the "d" of "dulo" is one.
    DyvGenAyuda("Qxdrm:TreeApp", "M\xF3" "dulo de Facturaci\xF3n", &list);
    EXPECT_THAT(journal_.Lines(),
                ElementsAre("DYV:GENAYUDA called procedure=Qxdrm:TreeApp "
                            "title=Módulo de Facturación records=4 record_size=" +
                                std::to_string(c.record_size),
                            "DYV:GENAYUDA record 001 level=-1" + kFields + "Facturacion",
                            "DYV:GENAYUDA record 002 level=3" + kFields + "Liquidación",
                            "DYV:GENAYUDA record 003 level=-2" + kFields + "?Consultas",
                            "DYV:GENAYUDA record 039 level=4" + kFields + full_width))
        << c.what;
  }
}

TEST_F(GenAyuda, RefusesAListItCannotReadAndIgnoresNullTexts) {
  // One well-formed record, so that `negative` and `short_records` can be refused only for the
  // count or the size, not for what they point at.
  const std::vector<unsigned char> bytes = Layout({{"Ayuda", 1, "001"}}, 443);
  // A null pointer is accepted here because there is no record to read; the same pointer with a
  // count of 2 is refused.
  const HelpMenuList empty{nullptr, 0, 443};
  const HelpMenuList negative{bytes.data(), -1, 443};
  const HelpMenuList no_records{nullptr, 2, 443};
  const HelpMenuList short_records{bytes.data(), 1, 442};
  struct Case {
    const char* procedure;
    const HelpMenuList* list;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"P", nullptr, {"DYV:GENAYUDA called procedure=P title=T records=null"}},
      {"P", &empty, {"DYV:GENAYUDA called procedure=P title=T records=0 record_size=443"}},
      {"P",
       &negative,
       {"DYV:GENAYUDA called procedure=P title=T records=-1 record_size=443",
        "DYV:GENAYUDA list rejected: count=-1 is negative"}},
      {"P",
       &no_records,
       {"DYV:GENAYUDA called procedure=P title=T records=2 record_size=443",
        "DYV:GENAYUDA list rejected: 2 records at null"}},
      {"P",
       &short_records,
       {"DYV:GENAYUDA called procedure=P title=T records=1 record_size=442",
        "DYV:GENAYUDA list rejected: record_size=442 is less than the 443 bytes of a menu "
        "entry"}},
      {nullptr, &empty, {"DYV:GENAYUDA called procedure=null title=T records=0 record_size=443"}},
  };
  for (const Case& c : cases) {
    journal_.Clear();
    DyvGenAyuda(c.procedure, "T", c.list);
    // Compares all the lines, so a refused list must give its call line and its reason and no
    // record line after them.
    EXPECT_EQ(journal_.Lines(), c.lines);
  }
  journal_.Clear();
  DyvGenAyuda("P", nullptr, &empty);
  EXPECT_THAT(journal_.Lines(),
              ElementsAre("DYV:GENAYUDA called procedure=P title=null records=0 record_size=443"));
}

}  // namespace
}  // namespace qx::siblings
