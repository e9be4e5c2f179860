// "Liquidación"_w1252: a UTF-8 literal of the source turned, at compile time, into the
// Windows-1252 bytes the module keeps in memory. A character the code page lacks, or a
// malformed literal, fails the build.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "qx/cp1252.h"
#include "qx/utf8.h"

namespace qx {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {  // NOLINT: must convert implicitly
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  consteval std::string_view View() const { return {bytes, N - 1}; }
};

namespace detail {

template <Utf8Literal S>
consteval std::size_t Cp1252Length() {
  std::size_t n = 0;
  for (std::size_t at = 0; at < S.View().size(); ++n) {
    const Utf8Step step = DecodeUtf8(S.View(), at);
    if (!step.ok || cp1252::FromCodePoint(step.code_point) < 0) {
      throw "literal holds a character that Windows-1252 lacks";
    }
    at += step.length;
  }
  return n;
}

template <Utf8Literal S>
consteval auto ToCp1252() {
  std::array<char, Cp1252Length<S>()> out{};
  std::size_t n = 0;
  for (std::size_t at = 0; at < S.View().size(); ++n) {
    const Utf8Step step = DecodeUtf8(S.View(), at);
    out[n] = static_cast<char>(cp1252::FromCodePoint(step.code_point));
    at += step.length;
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kCp1252 = ToCp1252<S>();

}  // namespace detail

template <Utf8Literal S>
consteval std::string_view operator""_w1252() {
  return {detail::kCp1252<S>.data(), detail::kCp1252<S>.size()};
}

}  // namespace qx
