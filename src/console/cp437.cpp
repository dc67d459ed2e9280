/*
 * Turns code page 437 bytes into Unicode glyphs and back, both through one 256-entry table put
 * together at compile time. Output looks the byte up directly and encodes the glyph as UTF-8 or
 * falls back to ASCII; typed characters go the other way, by a search through the same table, so
 * the two directions can't disagree. Nothing here changes after compilation, so calls need no
 * order.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "host/utf8.h"

namespace cdmark {
namespace {

// clang-format off
constexpr std::array<char16_t, 32> kControlGlyphs = {
    u' ',     u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

constexpr char16_t kHouseGlyph = u'\u2302';  // 0x7F

// Indexed by the byte minus 0x80, so the position of an entry is its meaning: one inserted or
// dropped shifts all those after it.
constexpr std::array<char16_t, 128> kUpperHalfGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

constexpr std::array<char32_t, 256> buildGlyphTable() {
  std::array<char32_t, 256> table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    if (byte < 0x20) {
      table[byte] = kControlGlyphs[byte];
    } else if (byte < 0x7F) {
      table[byte] = static_cast<char32_t>(byte);
    } else if (byte == 0x7F) {
      table[byte] = kHouseGlyph;
    } else {
      table[byte] = kUpperHalfGlyphs[byte - 0x80];
    }
  }
  return table;
}

constexpr std::array<char32_t, 256> kGlyphs = buildGlyphTable();

// The glyphs below 0x80 that are their own byte.
bool isPrintableAscii(char32_t glyph) {
  // The range test must come before the cast, which keeps only the low eight bits: 0x2551 would
  // become 0x51 and pass as 'Q'.
  return glyph < 0x80 && isItsOwnGlyph(static_cast<char>(glyph));
}

}  // namespace

char32_t glyphFor(std::uint8_t byte) { return kGlyphs[byte]; }

// Control code points such as U+000D find no byte, since no entry is below 0x20; KeyDecoder
// therefore takes bytes below 0x80 without asking here.
std::optional<std::uint8_t> cp437ByteFor(char32_t codePoint) {
  // From 0x01: the blank of 0x00 is the same glyph as 0x20's, and 0x20 is the blank typed.
  for (std::size_t byte = 1; byte < kGlyphs.size(); ++byte) {
    if (kGlyphs[byte] == codePoint) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

std::string cp437FromCodePoints(std::u32string_view codePoints, char unmapped) {
  std::string bytes;
  bytes.reserve(codePoints.size());
  for (const char32_t codePoint : codePoints) {
    const std::optional<std::uint8_t> byte = cp437ByteFor(codePoint);
    // One byte per code point, mapped or not, so the result is as long as the input and positions
    // match.
    bytes.push_back(byte ? static_cast<char>(*byte) : unmapped);
  }
  return bytes;
}

void appendGlyph(std::string& out, std::uint8_t byte, bool utf8) {
  const char32_t glyph = glyphFor(byte);
  if (utf8) {
    host::appendUtf8(out, glyph);
  } else {
    // The glyph is tested, not the byte, so 0x00 goes out as a blank rather than '?'.
    out.push_back(isPrintableAscii(glyph) ? static_cast<char>(glyph) : '?');
  }
}

void appendGlyphs(std::string& out, std::string_view bytes, bool utf8) {
  while (!bytes.empty()) {
    // For "AB", 0x01, "C" the first round copies "AB" and converts 0x01; the second copies "C" and
    // returns before front() could read an empty view.
    const auto asItStands = static_cast<std::size_t>(
        std::find_if_not(bytes.begin(), bytes.end(), isItsOwnGlyph) - bytes.begin());
    out.append(bytes.substr(0, asItStands));
    bytes.remove_prefix(asItStands);
    if (bytes.empty()) return;
    appendGlyph(out, static_cast<std::uint8_t>(bytes.front()), utf8);
    bytes.remove_prefix(1);
  }
}

}  // namespace cdmark
