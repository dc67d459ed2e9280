/*
 * Turns descriptions, raw bytes and signal numbers into names made of letters, digits and
 * underscores, as gtest needs them. Descriptions are run together in capitalised words, while
 * bytes are spelled out one by one so that blanks and punctuation stay visible. Neither way
 * returns an empty name.
 */
#include "support/case_names.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace cdmark::case_names {
namespace {

// The cast matters where char is signed: isalnum is undefined for negative values other than EOF.
// An underscore does not count, so fromBytes spells it out and keeps the bare one as its
// separator.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string byteName(char c) {
  switch (c) {
    case ' ':
      return "Blank";
    case '\t':
      return "Tab";
    case '\n':
      return "Lf";
    case '\r':
      return "Cr";
    case '\0':
      return "Nul";
    case '+':
      return "Plus";
    case '-':
      return "Minus";
    case '.':
      return "Dot";
    case ',':
      return "Comma";
    case '&':
      return "Amp";
    case '"':
      return "Quote";
    case '<':
      return "Less";
    case '>':
      return "Greater";
    case '|':
      return "Bar";
    case '^':
      return "Caret";
    case '%':
      return "Percent";
    case '_':
      return "Underscore";
    default:
      break;
  }
  char hex[8];
  // Without the cast a negative char would be widened with its sign, and byte FF would print as
  // eight digits instead of xFF.
  std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
  return hex;
}

}  // namespace

std::string fromWords(std::string_view words) {
  std::string name;
  bool wordStarts = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    if (isNameCharacter(c)) {
      name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      wordStarts = false;
      continue;
    }
    // A minus sign before a digit is part of the number it signs.
    if (c == '-' && i + 1 < words.size() && std::isdigit(static_cast<unsigned char>(words[i + 1])))
      name += "Minus";
    // Any other character only ends the word, so "a-b" becomes "AB" but "a -5" becomes "AMinus5".
    wordStarts = true;
  }
  return name.empty() ? "Unnamed" : name;
}

std::string fromBytes(std::string_view bytes) {
  if (bytes.empty()) return "Empty";
  std::string name;
  bool inRun = false;
  for (const char c : bytes) {
    if (isNameCharacter(c)) {
      // Only the first character of a run gets a separator, and none leads the name: "A1 b" gives
      // "A1_Blank_b".
      if (!inRun && !name.empty()) name += '_';
      name += c;
      inRun = true;
      continue;
    }
    if (!name.empty()) name += '_';
    name += byteName(c);
    inRun = false;
  }
  return name;
}

std::string signalName(int signal) {
#ifdef __GLIBC__
  // Gives the name without its SIG prefix, or null for a number it does not know, which then falls
  // through to the numbered form.
  const char* abbreviation = sigabbrev_np(signal);
  if (abbreviation != nullptr) return std::string("SIG") + abbreviation;
#endif
  // Where the C library cannot name signals (the Windows build's), the number names it.
  return "Signal" + std::to_string(signal);
}

}  // namespace cdmark::case_names
