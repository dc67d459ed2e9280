#pragma once
// Whether a standard handle leads to a console: then text goes out through the console's own
// calls and keys come in as typed, rather than as the bytes of a file or pipe.

namespace cdmark::host {

// True when `handle` is a console's input or screen buffer; false for a file, a pipe, NUL, an
// invalid handle and none at all.
bool isConsole(void* handle);

}  // namespace cdmark::host
