#pragma once
// Standard output and standard error as this host writes text to them. On POSIX the bytes go
// out as they are, in the encoding the locale chose. On Windows the text is UTF-8 and lines end
// in "\n" alone: to a console it goes as UTF-16 through the console's own call (the console
// would show UTF-8 bytes as another code page's characters), to a file or pipe as the bytes.

#include <string_view>

namespace cdmark::host {

enum class StandardStream { output, error };

// Every byte written, or false.
bool writeStandardStream(StandardStream stream, std::string_view text);

}  // namespace cdmark::host
