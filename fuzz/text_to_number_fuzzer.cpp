// Reading a number from arbitrary text, and storing it into a 16-bit variable.
//
// Invariants, for every text:
// - textToNumber does not crash and gives no NaN; blanks (space, tab, line feed) put in front
//   of the text do not change its value;
// - toInt16 stores the value rounded half to even when that lies in -32768..32767, with no
//   failure pending; otherwise it leaves the variable as it was and leaves failure 6 pending.
// The pending failure is taken after each store, so no input sees another's.
// An input of exactly eight bytes is also stored as the double those bytes spell, so values no
// text gives (NaN among them) reach toInt16 too.

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "console/text.h"
#include "fuzz_check.h"
#include "failure/failure_codes.h"
#include "failure/pending_failure.h"

namespace {

using cdmark::fuzz::require;

constexpr std::int16_t kUntouched = 12345;

void checkStore(long double value) {
  std::int16_t variable = kUntouched;
  cdmark::toInt16(value, variable);
  const std::optional<cdmark::FailureCode> pending = cdmark::takePendingFailure();

  // The default rounding mode of the floating-point unit rounds half to even.
  require(std::fegetround() == FE_TONEAREST, "rounding mode left at nearest");
  const long double rounded = std::nearbyint(value);
  const bool fits = rounded >= std::numeric_limits<std::int16_t>::min() &&
                    rounded <= std::numeric_limits<std::int16_t>::max();
  if (fits) {
    require(variable == static_cast<std::int16_t>(rounded), "a value in range is stored rounded");
    require(!pending, "a value in range leaves no failure pending");
  } else {
    require(variable == kUntouched, "a value out of range leaves the variable as it was");
    require(pending == cdmark::FailureCode::numberOutOfRange,
            "a value out of range leaves failure 6 pending");
  }
  require(!cdmark::takePendingFailure(), "taking the pending failure clears it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cdmark::Text text(reinterpret_cast<const char*>(data), size);
  const long double value = cdmark::textToNumber(text);
  require(!std::isnan(value), "textToNumber gives no NaN");
  require(cdmark::textToNumber(" \t\n" + text) == value, "leading blanks do not change the value");
  checkStore(value);

  if (size == sizeof(double)) {
    double spelled = 0;
    std::memcpy(&spelled, data, sizeof spelled);
    checkStore(spelled);
  }
  return 0;
}
