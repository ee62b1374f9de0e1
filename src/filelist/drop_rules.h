// What a drop onto the file list adds: the rules of a drop, without the widget.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "filelist/folder_scan.h"

namespace tessaline {

// True when a dropped path is taken as a folder: it exists and its attributes carry
// the directory bit (symbolic links followed).
bool IsDroppedFolder(const std::string& path);

// Handles the dropped local paths in order. A folder is scanned with the pattern
// "*.*" and the folder scan's rules; anything else, including a path whose
// attributes can't be read, is handed to add exactly as given, unfiltered.
void DropPaths(const std::vector<std::string>& paths, const std::function<void(const std::string& path)>& add,
               const PumpMessages& pump = {}, const ReportFailure& report = {},
               const ReportFailure& reportListing = {});

}  // namespace tessaline
