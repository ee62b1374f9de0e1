// The shell's side of the desktop program on Windows: the desktop folder, the Open
// dialog, the folder picker and Explorer. Paths are UTF-8. Windows only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

// The user's desktop folder as the shell knows it (no trailing backslash); empty
// when the shell has none.
std::string DesktopFolderPath();

// What the Open dialog gave back: the full paths picked, in the dialog's order
// (none when the user cancelled), or tooMany when the names did not fit its buffer.
struct OpenDialogPick {
  std::vector<std::string> Paths;
  bool TooMany = false;
};

// The shell's Open dialog, modal over owner (a window handle, or null): multiple
// selection, read-only box ticked, long names, a typed name returned whether or not
// it exists. filter is in the form "XML Files (*.xml)|*.xml|".
OpenDialogPick ShowOpenDialog(void* owner, const std::string& title, const std::string& filter, bool multiSelect);

// The full paths in the dialog's name buffer: one path, or the folder and then each
// name, every piece ended by a NUL and the whole by one more.
std::vector<std::string> OpenDialogPaths(std::wstring_view names);

// The shell's folder-browse dialog, modal over owner, opened with startFolder
// selected (when it exists): the chosen folder without a trailing backslash (a drive
// root keeps its own), or empty text when the user cancelled.
std::string ShowFolderPicker(void* owner, const std::string& prompt, const std::string& startFolder);

// Opens folder in Explorer.
void OpenInExplorer(void* owner, const std::string& folder);

}  // namespace tessaline
