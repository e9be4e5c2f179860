// The search over a list and a text of the input's own: whatever the entries, the text, the
// mode and the row it starts after, it selects the first entry from there that matches, read
// the plain way (upper case, trailing spaces gone), or asks whether to start again.
//
// Input: one byte of mode (bit 0 exact, bit 1 the answer Yes, the rest the starting row), the
// search text up to the first newline, then one entry's text a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "qx/cp1252.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/window.h"
#include "qxdrm/menu/tree_operations.h"
#include "qxdrm/window/bindings.h"
#include "qxdrm/window/tree_app_definition.h"

namespace {

using namespace qxdrm;
namespace rt = qx::runtime;

class AnsweringPresenter : public rt::Presenter {
 public:
  void Publish(std::shared_ptr<const rt::WindowSnapshot>) override {}
  void Closed(std::int32_t) override {}
  std::int32_t Ask(const rt::MessageRequest&) override {
    ++asked;
    return answer;
  }
  std::int32_t answer = rt::button::kNo;
  int asked = 0;
};

AnsweringPresenter& Presenter() {
  static AnsweringPresenter* presenter = [] {
    auto* p = new AnsweringPresenter;
    rt::SetPresenter(p);
    return p;
  }();
  return *presenter;
}

std::string Plain(std::string_view text) { return qx::cp1252::Upper(qx::TrimRight(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  AnsweringPresenter& presenter = Presenter();
  const std::uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t newline = rest.find('\n');
  const std::string_view find_text = rest.substr(0, newline);
  rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

  menu::MenuList list;
  while (!rest.empty() && list.Count() < 200) {
    const std::size_t end = rest.find('\n');
    list.Current().TEXTO = rest.substr(0, end);
    list.Current().LEVEL = 1;
    list.Add();
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  qx::Text<255> find(find_text);
  std::uint8_t exact = mode & 1;
  std::int32_t fila = 0;
  window::MenuRows rows{list};
  rt::Window window{window::TreeAppDefinition(),
                    {{window::kList1, &rows, nullptr}, {window::kList2, &rows, nullptr}}};
  menu::TreeOperations tree{list, {find, exact, fila}, window, {window::kList1, window::kFind}};
  window.Open();
  (void)window.NextEvent();
  window.Select(window::kList1, (mode >> 2) % (list.Count() + 2));
  const std::int32_t start = window.Choice(window::kList1);

  std::int32_t expected = 0;
  const std::string wanted = Plain(find.View());
  for (std::int32_t i = start + 1; i <= list.Count() && expected == 0; ++i) {
    const std::string texto = Plain(list.At(i).TEXTO.View());
    if (exact != 0 ? texto == wanted : texto.find(wanted) != std::string::npos) expected = i;
  }

  presenter.answer = (mode & 2) != 0 ? rt::button::kYes : rt::button::kNo;
  const int asked = presenter.asked;
  tree.BuscarOpcion();
  if (expected != 0) {
    QX_FUZZ_CHECK(window.Choice(window::kList1) == expected);
    QX_FUZZ_CHECK(presenter.asked == asked);
  } else {
    QX_FUZZ_CHECK(presenter.asked == asked + 1);
    // Yes selects the first row for the search to start again; an empty list has none.
    const bool again = presenter.answer == rt::button::kYes && list.Count() > 0;
    QX_FUZZ_CHECK(window.Choice(window::kList1) == (again ? 1 : start));
  }
  window.Close();
  return 0;
}
