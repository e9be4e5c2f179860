// How the window's controls see the call's data: the menu list as rows of the tree list and
// of the drop-down list, and the two search variables as the values of their controls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/window.h"
#include "qx/text.h"
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::window {

// Every entry of the menu list, in list order, with its text, colours, icon and level; the
// tree list opens and closes branches by the sign of the level, as the platform's does.
class MenuRows : public qx::runtime::ListSource {
 public:
  explicit MenuRows(menu::MenuList& list) : list_(list) {}
  std::int32_t RowCount() const override { return list_.Count(); }
  qx::runtime::RowSnapshot Row(std::int32_t row) const override;
  void FillRow(std::int32_t row, qx::runtime::RowSnapshot& out) const override;
  void FillRows(std::span<qx::runtime::RowSnapshot> out) const override;
  bool SetLevel(std::int32_t row, std::int32_t level) override {
    return list_.SetLevel(row, level);
  }
  std::optional<std::uint64_t> Revision() const override { return list_.Revision(); }
  // The twelve fields of QPRC, by their names, for a reader of the list's records.
  std::span<const std::string_view> FieldNames() const override;
  void FillFields(std::int32_t row, std::vector<std::string>& out) const override;

 private:
  menu::MenuList& list_;
};

// A text variable as an entry edits it: cut at its width, shown without trailing spaces.
template <std::size_t N>
class TextField : public qx::runtime::FieldBinding {
 public:
  explicit TextField(qx::Text<N>& text) : text_(text) {}
  std::string Value() const override { return std::string(text_.Trimmed()); }
  void SetValue(std::string_view value) override { text_ = value; }
  // A search variable is mostly blank, which one compare tells without the trimming scan.
  void ValueInto(std::string& out) const override {
    if (text_.View() == kBlank.View()) {
      out.clear();
    } else {
      out.assign(text_.Trimmed());
    }
  }
  // The value's bytes, then blanks to the width: no trimming scan, no string.
  bool Holds(std::string_view value) const override {
    if (value.size() > N || (!value.empty() && value.back() == ' ')) return false;
    const std::string_view bytes = text_.View();
    return bytes.substr(0, value.size()) == value &&
           bytes.substr(value.size()) == kBlank.View().substr(value.size());
  }

 private:
  static constexpr qx::Text<N> kBlank{};
  qx::Text<N>& text_;
};

// A one-byte flag as a check box edits it: "1" when checked, "0" when not.
class FlagField : public qx::runtime::FieldBinding {
 public:
  explicit FlagField(std::uint8_t& flag) : flag_(flag) {}
  std::string Value() const override { return std::string(1, Shown()); }
  void SetValue(std::string_view value) override { flag_ = value == "1" ? 1 : 0; }
  void ValueInto(std::string& out) const override { out.assign(1, Shown()); }
  bool Holds(std::string_view value) const override {
    return value.size() == 1 && value[0] == Shown();
  }

 private:
  char Shown() const { return flag_ != 0 ? '1' : '0'; }
  std::uint8_t& flag_;
};

}  // namespace qxdrm::window
