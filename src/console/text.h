#pragma once
// Texts and the text helpers. A text is a byte string in code page 437, 0 to 16366 bytes, any
// byte value allowed (NUL included), copied on assignment.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cdmark {

using Text = std::string;

inline constexpr std::size_t kMaxTextLength = 16366;

std::int16_t textLength(const Text& text);
// At most `length` bytes from byte position `start` (the first byte is position 1); the empty
// text when start lies past the end. Failure 5 when start < 1 or length < 0.
Text substring(const Text& text, std::int16_t start, std::int16_t length);
// The first n bytes, the whole text when n is at or above its length. Failure 5 when n < 0.
Text leftPart(const Text& text, std::int16_t n);
// a-z to A-Z and the seven code-page-437 letters to their capitals; every other byte unchanged.
Text upperCase(const Text& text);
// a followed by b; failure 15 when the result would be longer than kMaxTextLength.
Text concat(const Text& a, const Text& b);
// Byte for byte: case matters, nothing is trimmed.
bool textEquals(const Text& a, const Text& b);
// The value of the number at the front of the text (decimal with fraction and exponent, or an
// "&" integer form); 0 when there is none.
long double textToNumber(const Text& text);
// Rounds half to even and stores into `variable` when the result fits 16 bits; otherwise leaves
// it unchanged and records failure 6 as pending.
void toInt16(long double value, std::int16_t& variable);

}  // namespace cdmark
