#pragma once
// Turns the bytes a terminal sends into PC keys, one byte at a time: a plain byte is itself, a
// UTF-8 sequence its code-page-437 byte (dropped when the page has none), and an escape sequence
// of a cursor, editing or function key 0 and the key's scan code.
//
// An ESC may start a sequence or be the Esc key; only time tells. The reader of the keyboard
// waits a little for a continuation while the decoder holds an unfinished sequence, and calls
// flush() when none comes. A sequence that does not finish, by time or because a byte arrives
// that cannot continue it, is taken as the keys typed: Esc and the bytes after it. So no typed
// key is lost or made up, and no byte can keep the decoder waiting for ever.

#include <cstdint>
#include <deque>
#include <string>

#include "console/key.h"

namespace cdmark {

class KeyDecoder {
 public:
  void feed(std::uint8_t byte);

  bool hasKey() const { return !keys_.empty(); }
  // The oldest decoded key; only when hasKey().
  Key takeKey();

  bool holdsUnfinishedSequence() const { return state_ != State::ground; }
  bool holdsLoneEscape() const { return state_ == State::escape; }
  // The input has paused: an unfinished sequence gives its keys (a lone ESC is the Esc key; a
  // cut UTF-8 sequence gives none).
  void flush();
  // Drops every decoded key and whatever is held.
  void discard();

 private:
  enum class State { ground, escape, csi, linuxFunction, ss3, utf8 };

  void feedGround(std::uint8_t byte);
  void feedEscape(std::uint8_t byte);
  void feedSequence(std::uint8_t byte);
  void feedUtf8(std::uint8_t byte);
  void startUtf8(std::uint8_t lead);
  void finishSequence(char finalByte);
  void giveUpSequence();
  void returnToGround();
  void push(Key key) { keys_.push_back(key); }

  State state_ = State::ground;
  // The bytes after the ESC of an unfinished escape sequence, introducer included.
  std::string held_;
  char32_t codePoint_ = 0;
  char32_t smallestCodePoint_ = 0;
  int continuationsLeft_ = 0;
  std::deque<Key> keys_;
};

}  // namespace cdmark
