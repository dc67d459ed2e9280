#include <windows.h>
// Declares CommandLineToArgvW; needs windows.h first.
#include <shellapi.h>

#include "host/command_line_words.h"

namespace cdmark::host {
namespace {

// UTF-16 to code points; a lone half of a surrogate pair stands for itself and has no
// code-page-437 form.
std::u32string codePointsOf(const wchar_t* word) {
  std::u32string points;
  for (const wchar_t* unit = word; *unit != L'\0'; ++unit) {
    const auto high = static_cast<char32_t>(*unit);
    const auto low = static_cast<char32_t>(unit[1]);
    if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
      points.push_back(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
      ++unit;
    } else {
      points.push_back(high);
    }
  }
  return points;
}

}  // namespace

std::optional<std::u32string> unicodeCommandLine() { return codePointsOf(GetCommandLineW()); }

std::optional<std::vector<std::u32string>> unicodeCommandLineWords() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u32string> after;
  if (words == nullptr) return after;
  for (int i = 1; i < count; ++i) after.push_back(codePointsOf(words[i]));
  LocalFree(words);
  return after;
}

}  // namespace cdmark::host
