/*
 * Reads bytes into the decoder until it holds a key, a pause settling any unfinished sequence.
 */
#include "console/key_reader.h"

#include <cstdint>

namespace cdmark {

std::optional<Key> KeyReader::next(std::chrono::milliseconds wait) {
  while (!decoder_.hasKey()) {
    const bool midSequence = decoder_.holdsUnfinishedSequence();
    const std::optional<std::uint8_t> byte = input_.readByte(midSequence ? kSequencePause : wait);
    if (byte) {
      decoder_.feed(*byte);
      continue;
    }
    if (!midSequence) return std::nullopt;
    decoder_.flush();
    // A cut UTF-8 sequence flushes to no key, so the call ends with nothing.
    if (!decoder_.hasKey()) return std::nullopt;
  }
  return decoder_.takeKey();
}

void KeyReader::discardAll() {
  input_.discardPending();
  decoder_.discard();
}

}  // namespace cdmark
