#include "farea/glyph_output.h"

#include <clocale>
#include <cwchar>

#include "console/cp437.h"

namespace cdmark::farea {

// Standard C only: a locale whose multibyte form reads the UTF-8 bytes of U+263A back as that
// character is a UTF-8 locale; no other codeset does.
bool localeUsesUtf8() {
  std::setlocale(LC_CTYPE, "");
  constexpr char kSmilingFace[] = "\xE2\x98\xBA";
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t used = std::mbrtowc(&character, kSmilingFace, 3, &state);
  return used == 3 && static_cast<char32_t>(character) == U'\u263A';
}

// Printable ASCII is its own glyph in every form; only the other bytes need the table.
void appendGlyphs(std::string& out, const Text& text, bool utf8) {
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      appendGlyph(out, byte, utf8);
    }
  }
}

void appendGlyphsPadded(std::string& out, const Text& text, std::size_t columns, bool utf8) {
  appendGlyphs(out, text, utf8);
  const std::size_t shown = glyphColumns(text);
  if (shown < columns) out.append(columns - shown, ' ');
}

}  // namespace cdmark::farea
