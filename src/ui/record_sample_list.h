// Recording the list of sample files at start-up, under the "Snapshot" key.
#pragma once

#include <QString>

namespace tessaline {

class SettingsStore;

// Records the files of the Samples folder beside the program under "Snapshot".
void RecordSampleList(SettingsStore& settings, const QString& programFolder);

}  // namespace tessaline
