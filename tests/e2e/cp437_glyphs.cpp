#include "e2e/cp437_glyphs.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace cdmark::e2e {

namespace {

// The glyphs of the PC's character generator for 0x00-0x1F, which a terminal would otherwise
// take as control codes.
constexpr std::array<std::string_view, 32> kControlGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

constexpr std::array<std::pair<unsigned char, std::string_view>, 18> kHighGlyphs = {{
    {0x7F, "⌂"}, {0x80, "Ç"}, {0x81, "ü"}, {0x82, "é"}, {0x84, "ä"}, {0x86, "å"},
    {0x87, "ç"}, {0x8E, "Ä"}, {0x8F, "Å"}, {0x90, "É"}, {0x94, "ö"}, {0x99, "Ö"},
    {0x9A, "Ü"}, {0xA4, "ñ"}, {0xA5, "Ñ"}, {0xB0, "░"}, {0xDB, "█"}, {0xE1, "ß"},
}};

std::string_view glyphOf(unsigned char byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  for (const auto& [code, glyph] : kHighGlyphs)
    if (code == byte) return glyph;
  throw std::out_of_range("no glyph known for byte " + std::to_string(byte));
}

}  // namespace

std::string glyphsOf(std::string_view cp437Bytes) {
  std::string utf8;
  for (const char character : cp437Bytes) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte < 0x7F) {
      utf8 += character;
    } else {
      utf8 += glyphOf(byte);
    }
  }
  return utf8;
}

}  // namespace cdmark::e2e
