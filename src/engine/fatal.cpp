// The halt for a fault of the program itself.
#include "engine/fatal.h"

#include <cstdlib>

namespace korvaldo::engine {

namespace {
FatalHandler fatalHandler = nullptr;
}  // namespace

FatalHandler SetFatalHandler(FatalHandler handler) {
  const FatalHandler old = fatalHandler;
  fatalHandler = handler;
  return old;
}

void Fatal(const char* message) {
  if (fatalHandler != nullptr) fatalHandler(message);
  std::abort();
}

}  // namespace korvaldo::engine
