#include "console/text.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "failure/pending_failure.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

// --- capitals -----------------------------------------------------------------------------

constexpr std::array<std::uint8_t, 256> makeCapitalTable() {
  std::array<std::uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<std::uint8_t>(byte);
  for (int letter = 'a'; letter <= 'z'; ++letter) {
    table[letter] = static_cast<std::uint8_t>(letter - 'a' + 'A');
  }
  // The code-page-437 letters whose capitals the code page also holds.
  table[0x84] = 0x8E;  // a with diaeresis
  table[0x94] = 0x99;  // o with diaeresis
  table[0x81] = 0x9A;  // u with diaeresis
  table[0x82] = 0x90;  // e with acute
  table[0xA4] = 0xA5;  // n with tilde
  table[0x86] = 0x8F;  // a with ring
  table[0x87] = 0x80;  // c with cedilla
  return table;
}

constexpr std::array<std::uint8_t, 256> kCapitals = makeCapitalTable();

// --- reading a number ---------------------------------------------------------------------

// A cursor over the bytes of the text being read as a number.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ >= bytes_.size(); }
  char peek() const { return atEnd() ? '\0' : bytes_[position_]; }
  void advance() { ++position_; }
  // Takes the next byte when it is one of `choices`.
  bool takeAnyOf(std::string_view choices) {
    if (atEnd() || choices.find(peek()) == std::string_view::npos) return false;
    advance();
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of `base`, or -1 when it is none.
int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

// The base named after "&": H hexadecimal, O or Q octal, B binary (the letter taken), or a
// digit that starts an octal number (the digit left in place). 0 when there is no base form.
int takeBaseMark(ByteReader& reader) {
  if (reader.takeAnyOf("Hh")) return 16;
  if (reader.takeAnyOf("OoQq")) return 8;
  if (reader.takeAnyOf("Bb")) return 2;
  if (isDecimalDigit(reader.peek())) return 8;
  return 0;
}

// Width and sign of the "&" forms, as BASIC gives them: digits that fit 16 bits are read as a
// 16-bit two's-complement pattern (&HFFFF is -1, &H8000 is -32768), digits that fit 32 bits as a
// 32-bit pattern (&H10000 is 65536, &HFFFFFFFF is -1). Longer digit strings keep their plain
// magnitude, which no 16-bit store accepts, as BASIC would overflow. The form takes no sign.
long double readBasedInteger(ByteReader& reader) {
  const int base = takeBaseMark(reader);
  if (base == 0) return 0;
  long double magnitude = 0;
  for (int digit = digitValue(reader.peek(), base); digit >= 0;
       digit = digitValue(reader.peek(), base)) {
    magnitude = magnitude * base + digit;
    reader.advance();
  }
  constexpr long double k16Bits = 65536.0L;
  constexpr long double k32Bits = 4294967296.0L;
  if (magnitude < k16Bits) return magnitude >= k16Bits / 2 ? magnitude - k16Bits : magnitude;
  if (magnitude < k32Bits) return magnitude >= k32Bits / 2 ? magnitude - k32Bits : magnitude;
  return magnitude;
}

constexpr std::size_t kSignificantDigits = 18;
// Beyond this an exponent says nothing more: every value is already infinite or zero.
constexpr long kExponentLimit = 100000;

// The significant digits of a decimal number and the power of ten that scales them.
struct DecimalDigits {
  std::string digits;  // no leading zeros, at most kSignificantDigits
  long exponent = 0;
  bool negative = false;

  // Digits past the 18th are not taken: in the whole part each still counts a power of ten,
  // in the fraction it is dropped.
  void addWholeDigit(char digit) {
    if (digits.empty() && digit == '0') return;
    if (digits.size() < kSignificantDigits) {
      digits.push_back(digit);
    } else {
      ++exponent;
    }
  }
  void addFractionDigit(char digit) {
    if (digits.empty() && digit == '0') {
      --exponent;
    } else if (digits.size() < kSignificantDigits) {
      digits.push_back(digit);
      --exponent;
    }
  }
};

// "E", "e", "D" or "d", an optional sign and decimal digits; no digits count as exponent 0.
long readExponent(ByteReader& reader) {
  if (!reader.takeAnyOf("EeDd")) return 0;
  bool negative = false;
  if (reader.takeAnyOf("-")) {
    negative = true;
  } else {
    reader.takeAnyOf("+");
  }
  long exponent = 0;
  for (; isDecimalDigit(reader.peek()); reader.advance()) {
    if (exponent < kExponentLimit) exponent = exponent * 10 + (reader.peek() - '0');
  }
  return negative ? -exponent : exponent;
}

DecimalDigits readDecimalDigits(ByteReader& reader) {
  DecimalDigits number;
  if (reader.takeAnyOf("-")) {
    number.negative = true;
  } else {
    reader.takeAnyOf("+");
  }
  for (; isDecimalDigit(reader.peek()); reader.advance()) number.addWholeDigit(reader.peek());
  if (reader.takeAnyOf(".")) {
    for (; isDecimalDigit(reader.peek()); reader.advance()) number.addFractionDigit(reader.peek());
  }
  number.exponent += readExponent(reader);
  return number;
}

// Converts the digits once, correctly rounded. The string holds no radix character, so no
// locale can change how it reads. strtold is the one conversion that reads it at long double's
// full precision on every host (the mingw-w64 runtime's from_chars stops at double's); it gives
// infinity past the top of the range and zero below the bottom.
long double valueOf(const DecimalDigits& number) {
  if (number.digits.empty()) return 0;
  const std::string scientific = number.digits + "e" + std::to_string(number.exponent);
  const long double magnitude = std::strtold(scientific.c_str(), nullptr);
  return number.negative ? -magnitude : magnitude;
}

// Round half to even, whatever rounding mode the floating-point unit is in.
long double roundHalfToEven(long double value) {
  long double lower = std::floor(value);
  const long double fraction = value - lower;
  const bool lowerIsOdd = std::fmod(lower, 2.0L) != 0;
  if (fraction > 0.5L || (fraction == 0.5L && lowerIsOdd)) lower += 1;
  return lower;
}

}  // namespace

std::int16_t textLength(const Text& text) { return static_cast<std::int16_t>(text.size()); }

Text substring(const Text& text, std::int16_t start, std::int16_t length) {
  if (start < 1 || length < 0) {
    raiseFailure(FailureCode::invalidRequest, FailureLocation::substringArguments);
  }
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= text.size()) return Text();
  return text.substr(first, static_cast<std::size_t>(length));
}

Text leftPart(const Text& text, std::int16_t n) {
  if (n < 0) raiseFailure(FailureCode::invalidRequest, FailureLocation::leftPartArguments);
  return text.substr(0, static_cast<std::size_t>(n));
}

Text upperCase(const Text& text) {
  Text capitals = text;
  for (char& byte : capitals) {
    byte = static_cast<char>(kCapitals[static_cast<std::uint8_t>(byte)]);
  }
  return capitals;
}

Text concat(const Text& a, const Text& b) {
  if (a.size() + b.size() > kMaxTextLength) {
    raiseFailure(FailureCode::textTooLong, FailureLocation::concatenationLength);
  }
  return a + b;
}

bool textEquals(const Text& a, const Text& b) { return a == b; }

long double textToNumber(const Text& text) {
  ByteReader reader(text);
  while (reader.takeAnyOf(" \t\n")) {
  }
  if (reader.takeAnyOf("&")) return readBasedInteger(reader);
  return valueOf(readDecimalDigits(reader));
}

void toInt16(long double value, std::int16_t& variable) {
  const long double rounded = std::isfinite(value) ? roundHalfToEven(value) : value;
  const bool fits = rounded >= std::numeric_limits<std::int16_t>::min() &&
                    rounded <= std::numeric_limits<std::int16_t>::max();
  if (!fits) {
    recordPendingFailure(FailureCode::numberOutOfRange);
    return;
  }
  variable = static_cast<std::int16_t>(rounded);
}

}  // namespace cdmark
