#pragma once
// A console that closes with the program would take the run's last words with it: on Windows,
// a program started from Explorer is alone on a console made for it, which goes as soon as the
// program ends. There the program says so and waits for a key before it ends; everywhere else
// (a terminal, a console shared with the shell that started it) nothing happens.

namespace cdmark::host {

void holdConsoleForReading();

}  // namespace cdmark::host
