// The halt for a fault of the program itself, found by the search's internal
// consistency checks. The program installs a handler that puts the terminal
// back and says what happened; the process then aborts.
#pragma once

namespace korvaldo::engine {

using FatalHandler = void (*)(const char* message);

// Installs the handler run before the abort (nullptr: none). Returns the old one.
FatalHandler SetFatalHandler(FatalHandler handler);

// Runs the installed handler with message, then aborts. Never returns.
[[noreturn]] void Fatal(const char* message);

}  // namespace korvaldo::engine
