#include "ui/record_sample_list.h"

namespace tessaline {

// The sample-list recording joins here (src/filelist/sample_list.h).
void RecordSampleList(SettingsStore& /*settings*/, const QString& /*programFolder*/) {}

}  // namespace tessaline
