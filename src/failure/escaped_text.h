#pragma once
// Names (a base path, a file, what an interpreter said) in the lines both programs write outside
// the screen: the words on standard error, farea's output, the log kept when there is no
// terminal. A byte there that is no printable character goes out escaped, so a typed or stored
// name can neither split a line nor reach a terminal as a control: "\e", "\a", "\n", "\x01".
// A backslash stands as itself, since DOS names are full of them.

#include <cstdint>
#include <string>
#include <string_view>

namespace cdmark {

// "\a", "\b", "\t", "\n", "\v", "\f", "\r" and "\e" by name, any other byte as "\x" and two
// upper-case hexadecimal digits.
void appendEscapedByte(std::string& out, std::uint8_t byte);

// Printable ASCII as it stands, and with `utf8` (the reader's codeset) every well-formed UTF-8
// character from U+00A0 on as well; every other byte escaped. Without UTF-8 every byte from 0x80
// is escaped: on an eight-bit terminal 0x80 to 0x9F are controls.
void appendEscaped(std::string& out, std::string_view bytes, bool utf8);
std::string escaped(std::string_view bytes, bool utf8);

// The length of the well-formed UTF-8 character at the start of `bytes` when it is a printable
// one from U+00A0 on (no C1 control, no surrogate, no overlong form); 0 otherwise.
std::size_t printableUtf8Length(std::string_view bytes);

}  // namespace cdmark
