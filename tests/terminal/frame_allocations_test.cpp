// A frame like the one before allocates nothing: the terminal composes one at every key and
// every snapshot, into grids and texts it keeps. Counted here through the real renderer, with
// every allocation of the program counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/terminal/layout.h"
#include "qx/testing/allocation_count.h"

#include "test_window.h"

namespace {

using namespace qx::terminal;
using namespace qx::terminal::testing;

// Texts longer than a string holds in itself, so that one made afresh would show.
std::vector<Row> LongTree() {
  return {{"Modulo de Administracion del Sistema", -1}, {"Parametros Generales de Facturacion", 2},
          {"Facturacion y Cobranza de Clientes", 1},    {"Transacciones de Facturacion", 2},
          {"Consultas e Informes de Facturacion", 2},   {"Procesos de Cierre del Periodo", 1}};
}

long AllocationsOver(const Frame& frame, int frames) {
  Canvas canvas;
  for (int i = 0; i < 3; ++i) Compose(frame, 100, 50, canvas);  // the room each text needs
  const long before = qx::testing::AllocationCount();
  for (int i = 0; i < frames; ++i) Compose(frame, 100, 50, canvas);
  return qx::testing::AllocationCount() - before;
}

TEST(FrameAllocations, AnUnchangedMenuIsDrawnAgainWithoutAllocating) {
  qx::runtime::WindowSnapshot s = TestWindow(LongTree());
  s.title = "Facturacion y Cobranza: menu principal";
  ControlOf(s, kButton).text = "&Definidos por Usuario";
  ControlOf(s, kEntry).value = "Transacciones de Facturacion";
  ControlOf(s, kTree).selected_row = 4;
  Reshape(s);
  struct Case {
    const char* what;
    std::int32_t focus;
    bool dropped;
    const char* typing;  // nullptr: nothing typed
  };
  const Case cases[] = {
      {"the tree focused", kTree, false, nullptr},
      {"the button focused, its hot letter on the bar", kButton, false, nullptr},
      {"a search being typed", kEntry, false, "Transacciones de Fac"},
      {"the drop-down list dropped", kDrop, true, nullptr},
  };
  for (const Case& c : cases) {
    Frame frame;
    frame.windows = {&s};
    frame.view.focus = c.focus;
    frame.view.dropped = c.dropped;
    if (c.typing != nullptr) {
      frame.view.typing = c.typing;
      frame.view.cursor = std::string(c.typing).size();
    }
    frame.status = "Iniciado QXDRM:TREEAPP en el hilo 2, Facturacion";
    // The frame itself is drawn: the count is of a real one.
    Canvas drawn;
    ASSERT_NE(Compose(frame, 100, 50, drawn).Text().find("Facturacion y Cobranza"), std::string::npos) << c.what;
    EXPECT_EQ(AllocationsOver(frame, 100), 0) << c.what;
  }
}

// Below the top window, each menu numbered: the stack of windows costs no allocation either.
TEST(FrameAllocations, MenusUnderOneAnotherAreDrawnAgainWithoutAllocating) {
  qx::runtime::WindowSnapshot under = TestWindow(LongTree());
  qx::runtime::WindowSnapshot over = TestWindow(LongTree());
  over.window_id = under.window_id + 1;
  Frame frame;
  frame.windows = {&under, &over};
  frame.view.focus = kTree;
  frame.views[under.window_id].focus = kTree;
  frame.status = "Iniciado QXDRM:TREEAPP en el hilo 3, Facturacion";
  Canvas drawn;
  ASSERT_NE(Compose(frame, 100, 50, drawn).Text().find("2. Prueba"), std::string::npos);
  EXPECT_EQ(AllocationsOver(frame, 100), 0);
}

}  // namespace
