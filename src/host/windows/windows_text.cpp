/*
 * Converts byte strings to UTF-16 and back by calling Windows twice: first with no buffer, to
 * learn the length, then again to fill a string made exactly that long.
 */
#include "host/windows/windows_text.h"

#include <windows.h>

namespace cdmark::host {
namespace {

constexpr UINT kPcCodePage = 437;

std::wstring wideFrom(UINT codePage, std::string_view bytes) {
  // A length of 0 makes the conversion call fail, so empty text is answered here. The length is
  // passed explicitly because a view need not end in a null.
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), needed);
  return wide;
}

}  // namespace

std::wstring wideFromCp437(std::string_view bytes) { return wideFrom(kPcCodePage, bytes); }

std::wstring wideFromUtf8(std::string_view utf8) { return wideFrom(CP_UTF8, utf8); }

std::string utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

}  // namespace cdmark::host
