#include "console/key_decoder.h"

#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "console/escape_sequences.h"

namespace cdmark {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
// No key's sequence is longer; anything longer is noise, and is cut off before it can grow.
constexpr std::size_t kLongestSequence = 16;

bool isParameterOrIntermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool isFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::ground:
      feedGround(byte);
      break;
    case State::escape:
      feedEscape(byte);
      break;
    case State::csi:
    case State::linuxFunction:
    case State::ss3:
      feedSequence(byte);
      break;
    case State::utf8:
      feedUtf8(byte);
      break;
  }
}

Key KeyDecoder::takeKey() {
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::flush() {
  switch (state_) {
    case State::ground:
      break;
    case State::utf8:
      returnToGround();
      break;
    default:
      giveUpSequence();
      break;
  }
}

void KeyDecoder::discard() {
  keys_.clear();
  returnToGround();
}

void KeyDecoder::feedGround(std::uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::escape;
  } else if (byte == 0) {
    // The PC's key with code 0 (Ctrl+2) has no character code.
    push(Key::ofScanCode(scan_code::ctrlTwo));
  } else if (byte < 0x80) {
    push(Key::ofCharacter(byte));
  } else {
    startUtf8(byte);
  }
}

void KeyDecoder::feedEscape(std::uint8_t byte) {
  if (byte == '[') {
    state_ = State::csi;
    held_.push_back('[');
  } else if (byte == 'O') {
    state_ = State::ss3;
    held_.push_back('O');
  } else {
    // Esc typed, then another key (a terminal's Alt sends them so, too).
    push(Key::ofCharacter(key_code::escape));
    returnToGround();
    feedGround(byte);
  }
}

void KeyDecoder::feedSequence(std::uint8_t byte) {
  if (state_ == State::csi && held_ == "[" && byte == '[') {
    state_ = State::linuxFunction;
    held_.push_back('[');
  } else if (isFinal(byte) || (state_ == State::csi && byte == '$')) {
    // rxvt ends its Shift forms with '$', which would otherwise wait for a final byte.
    finishSequence(static_cast<char>(byte));
  } else if (isParameterOrIntermediate(byte) && state_ != State::linuxFunction &&
             held_.size() < kLongestSequence) {
    held_.push_back(static_cast<char>(byte));
  } else {
    giveUpSequence();
    feedGround(byte);
  }
}

void KeyDecoder::finishSequence(char finalByte) {
  // What follows the introducer ('[' or 'O'); the linux form holds no parameters.
  const std::string_view parameters = std::string_view(held_).substr(1);
  std::optional<Key> key;
  switch (state_) {
    case State::csi:
      key = keyForCsi(parameters, finalByte);
      break;
    case State::ss3:
      key = keyForSs3(parameters, finalByte);
      break;
    case State::linuxFunction:
      key = keyForLinuxFunction(finalByte);
      break;
    default:
      break;
  }
  // A complete sequence of a key we do not know is dropped whole: it is no typed character.
  if (key) push(*key);
  returnToGround();
}

void KeyDecoder::giveUpSequence() {
  const std::string held = held_;
  push(Key::ofCharacter(key_code::escape));
  returnToGround();
  for (char byte : held) feedGround(static_cast<std::uint8_t>(byte));
}

void KeyDecoder::startUtf8(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuationsLeft_ = 1;
    codePoint_ = lead & 0x1F;
    smallestCodePoint_ = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuationsLeft_ = 2;
    codePoint_ = lead & 0x0F;
    smallestCodePoint_ = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuationsLeft_ = 3;
    codePoint_ = lead & 0x07;
    smallestCodePoint_ = 0x10000;
  } else {
    return;  // not a lead byte: nothing that can be typed
  }
  state_ = State::utf8;
}

void KeyDecoder::feedUtf8(std::uint8_t byte) {
  if (!isContinuation(byte)) {
    returnToGround();
    feedGround(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationsLeft_ > 0) return;
  const char32_t codePoint = codePoint_;
  returnToGround();
  const bool wellFormed = codePoint >= smallestCodePoint_ && codePoint <= 0x10FFFF &&
                          !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
  if (!wellFormed) return;
  if (const std::optional<std::uint8_t> byteOnPage = cp437ByteFor(codePoint)) {
    push(Key::ofCharacter(*byteOnPage));
  }
}

void KeyDecoder::returnToGround() {
  state_ = State::ground;
  held_.clear();
  codePoint_ = 0;
  continuationsLeft_ = 0;
}

}  // namespace cdmark
