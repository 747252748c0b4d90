// Byte-text helpers. Core texts are code page 932 bytes; positions are
// 1-based byte positions and every search is a plain byte search, so a
// double-byte character counts as two bytes and its trail byte can match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace horone {

// The piece of `s` of `count` bytes from byte `start` (1-based), clamped to
// the end. A start before 1 or after the end, or a negative count, gives "".
std::string Copy(std::string_view s, int start, int count);

// 1-based position of the first occurrence of `sub` in `s`, 0 if none.
int Pos(std::string_view sub, std::string_view s);

// Removes `count` bytes from byte `pos` (1-based), clamped to the end.
// Position 0, a position beyond the end or a count below 1 delete nothing.
void Delete(std::string& s, int pos, int count);

// Plain decimal, a hyphen-minus for negative values, no padding.
std::string IntToStr(std::int32_t value);

// Replaces the first "%s" (or "%d") in `pattern` by `arg`.
std::string Format1(std::string_view pattern, std::string_view arg);

// Whether `byte` is the first byte of a double-byte code page 932 character
// (0x81-0x9F, 0xE0-0xFC); the byte after it is that character's trail byte.
constexpr bool IsLeadByte(char byte) {
  const auto u = static_cast<unsigned char>(byte);
  return (u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

// A byte that is not a trail byte, lowered: ASCII A-Z to a-z.
constexpr unsigned LowerByte(unsigned byte) { return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte; }

// The trail byte of the double-byte character that `lead` begins, lowered:
// the full-width Ａ-Ｚ (0x82 0x60-0x79) to ａ-ｚ (0x82 0x81-0x9A).
constexpr unsigned LowerTrail(unsigned lead, unsigned trail) {
  return lead == 0x82 && trail >= 0x60 && trail <= 0x79 ? trail + 0x21 : trail;
}

// `text` with the letters of both widths lowered: ASCII A-Z and the
// full-width Ａ-Ｚ (0x82 0x60-0x79, lowered to 0x82 0x81-0x9A). Nothing else
// changes, so the length and every character's lead byte stay as they are.
// Lowering into `out` reuses its buffer.
void LowerLetters(std::string_view text, std::string& out);

}  // namespace horone
