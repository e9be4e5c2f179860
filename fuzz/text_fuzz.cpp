// The fixed-width text (and the same held by its used bytes) and the code page edge: any bytes
// assigned, trimmed, upper-cased and carried to UTF-8 and back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "qx/cp1252.h"
#include "qx/text.h"
#include "qx/text_ref.h"
#include "qx/utf8.h"

namespace {

template <std::size_t N>
void CheckText(std::string_view bytes) {
  const qx::Text<N> text(bytes);
  const std::string_view kept = bytes.substr(0, N);
  QX_FUZZ_CHECK(text.View().size() == N);
  QX_FUZZ_CHECK(text.View().substr(0, kept.size()) == kept);
  QX_FUZZ_CHECK(text.Trimmed() == qx::TrimRight(kept));
  QX_FUZZ_CHECK(text == kept);
  const std::string upper = text.Upper();
  QX_FUZZ_CHECK(upper.size() == text.Trimmed().size());
  QX_FUZZ_CHECK(qx::cp1252::Upper(upper) == upper);  // upper case is a fixed point

  // The same value held by its used bytes reads as the fixed text does.
  const auto ref = qx::TextRef<N>::Lasting(bytes);
  QX_FUZZ_CHECK(ref.View() == text.Trimmed());
  QX_FUZZ_CHECK(ref.Fixed().View() == text.View());
  QX_FUZZ_CHECK(ref == text && ref == kept);
  QX_FUZZ_CHECK(ref.Upper() == upper);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckText<1>(bytes);
  CheckText<30>(bytes);
  CheckText<255>(bytes);

  // Windows-1252 to UTF-8 and back keeps every assigned byte; the unassigned become "?".
  const std::string utf8 = qx::ToUtf8(bytes);
  const std::string back = qx::FromUtf8(utf8);
  QX_FUZZ_CHECK(back.size() == bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const bool assigned = qx::cp1252::ToCodePoint(byte) != qx::cp1252::kNoCodePoint;
    QX_FUZZ_CHECK(back[i] == (assigned ? bytes[i] : '?'));
  }

  // Any bytes read as UTF-8: what comes out is valid UTF-8 again, and stable.
  const std::string from = qx::FromUtf8(bytes);
  const std::string valid = qx::ToUtf8(from);
  for (std::size_t at = 0; at < valid.size();) {
    const qx::Utf8Step step = qx::DecodeUtf8(valid, at);
    QX_FUZZ_CHECK(step.ok && step.length >= 1);
    at += step.length;
  }
  QX_FUZZ_CHECK(qx::FromUtf8(valid) == from);
  return 0;
}
