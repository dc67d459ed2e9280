#pragma once
// A listing's text handed on in pieces once every area has been read: the listing of the
// largest board is megabytes, and need not be held whole as text. Nothing is handed on before
// the last area is read, so a read that fails leaves no half listing behind.

#include <cstddef>
#include <functional>
#include <string>

namespace cdmark::farea {

// Takes the text so far and empties it. Unset, the text holds everything.
using HandOnPiece = std::function<void()>;

// A piece: few writes, and a text small enough to stay in the cache while it is filled.
inline constexpr std::size_t kPieceBytes = 64 * 1024;

inline void handOnAFullPiece(const std::string& text, const HandOnPiece& handOn) {
  if (handOn && text.size() >= kPieceBytes) handOn();
}

// Room for a piece and a little more, or for everything when the text is held whole, so the
// text is not moved again and again as it grows. A guess, not a bound.
inline void reserveRoom(std::string& text, const HandOnPiece& handOn, std::size_t bytesPerArea,
                        std::size_t areas) {
  text.reserve(text.size() + (handOn ? kPieceBytes + 2 * bytesPerArea : bytesPerArea * areas));
}

}  // namespace cdmark::farea
