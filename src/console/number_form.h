#pragma once
// How a number is printed: a sign position (a blank, or "-" for a negative number), the decimal
// digits without leading zeros, then one blank. 1234 is " 1234 ", -5 is "-5 ".

#include <cstdint>

#include "console/text.h"

namespace cdmark {

Text numberForm(std::int16_t number);

}  // namespace cdmark
