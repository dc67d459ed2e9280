#include "host/locale_codeset.h"

namespace cdmark::host {

// The Windows standard streams always take UTF-8 (see standard_streams.h): every glyph can be
// shown, whatever the console's code page.
bool localeUsesUtf8() { return true; }

}  // namespace cdmark::host
