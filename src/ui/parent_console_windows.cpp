/*
 * Reopens only those standard streams that lack a target on the parent process's console.
 */
#include "ui/parent_console.h"

#include <windows.h>

#include <cstdio>

namespace tessaline {

namespace {

bool LeadsSomewhere(DWORD stream) {
  const HANDLE handle = ::GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole() {
  const bool output = LeadsSomewhere(STD_OUTPUT_HANDLE);
  const bool error = LeadsSomewhere(STD_ERROR_HANDLE);
  // Both streams set: no attach; a failed attach, as when the parent has no console, changes
  // nothing.
  if ((output && error) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) std::freopen("CONOUT$", "w", stdout);
  if (!error) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace tessaline
