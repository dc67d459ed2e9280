#include "console/number_form.h"

#include <string>

namespace cdmark {

Text numberForm(std::int16_t number) {
  // Widened first: the magnitude of -32768 does not fit 16 bits.
  const int value = number;
  const Text sign = value < 0 ? "-" : " ";
  return sign + std::to_string(value < 0 ? -value : value) + " ";
}

}  // namespace cdmark
