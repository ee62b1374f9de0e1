#include "ui/parent_console.h"

namespace tessaline {

// A program started from a terminal already writes to it.
void UseParentConsole() {}

}  // namespace tessaline
