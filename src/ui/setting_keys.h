// The keys the window keeps its settings under, one value each in the settings store
// (settings_store.h). The names are the stored format: earlier installations' values
// are found under them, so they never change. form1.h tells which control each serves.
#pragma once

#include <QLatin1String>

namespace tessaline {

// The separator buttons, "True" or "False" each.
inline constexpr QLatin1String kOption1Key{"Option1"};  // Comma
inline constexpr QLatin1String kOption2Key{"Option2"};  // Comma-space
inline constexpr QLatin1String kOption3Key{"Option3"};  // Space
inline constexpr QLatin1String kOption4Key{"Option4"};  // Tab
inline constexpr QLatin1String kOption5Key{"Option5"};  // Other:
// The text of the "Other:" separator box, Text2.
inline constexpr QLatin1String kOtherKey{"Other"};

// The tag and data check boxes, "1" or "0" each.
inline constexpr QLatin1String kCheck1Key{"Check1"};  // Keep <tags>
inline constexpr QLatin1String kCheck2Key{"Check2"};  // Keep data (between tags)
inline constexpr QLatin1String kCheck3Key{"Check3"};  // Keep attributes
inline constexpr QLatin1String kCheck4Key{"Check4"};  // CSV quoting

// The results' encoding buttons, "True" or "False" each.
inline constexpr QLatin1String kOption8Key{"Option8"};  // System code page results
inline constexpr QLatin1String kOption9Key{"Option9"};  // UTF-8 results

// The save buttons, "True" or "False" each, and the output folder box, Text1.
inline constexpr QLatin1String kOption6Key{"Option6"};  // Save results to this folder:
inline constexpr QLatin1String kOption7Key{"Option7"};  // Save results in folder of original file
inline constexpr QLatin1String kText1Key{"Text1"};

// Where the folder pickers start: the last folder scanned ("Add All XML File(s) In
// Folder") and the last output folder picked ("...").
inline constexpr QLatin1String kLastFolderKey{"LastFolder"};
inline constexpr QLatin1String kLastFolderDotKey{"LastFolderDot"};
// The extension the last folder scan looked for.
inline constexpr QLatin1String kExtensionKey{"Extension"};

// The recorded list of sample files, scrambled (record_sample_list.h).
inline constexpr QLatin1String kSnapshotKey{"Snapshot"};

}  // namespace tessaline
