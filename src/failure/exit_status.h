#pragma once
// Exit statuses handed to the host. A run that ends with the failure report exits with its
// failure code (1-255), so a calling script can tell a failure from success.

namespace cdmark::exit_status {

inline constexpr int success = 0;           // marking pass done, answer refused, Ctrl+Break
inline constexpr int rejectedCommandLine = 2;

}  // namespace cdmark::exit_status
