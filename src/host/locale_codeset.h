#pragma once
// Whether the user's locale writes text as UTF-8: both programs ask it once, to know how a
// code-page-437 glyph may be shown.

namespace cdmark::host {

// Takes on the user's LC_CTYPE, which then holds for the whole program, and tells whether its
// codeset is UTF-8.
bool localeUsesUtf8();

}  // namespace cdmark::host
