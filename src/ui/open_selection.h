// The Open dialog's selection read the way the Windows dialog hands it over: one
// full path for one file; for several, the folder and then each bare name, every
// piece ended by a NUL and the whole ended by one more. That string has to fit the
// dialog's name buffer of 30,000 characters.
#pragma once

#include <QString>
#include <QStringList>

namespace tessaline {

inline constexpr qsizetype kOpenDialogBufferSize = 30000;

// The characters the selection takes in the name buffer, NULs included.
qsizetype OpenDialogNameLength(const QStringList& paths);

// True when the selection fits the name buffer.
bool SelectionFits(const QStringList& paths);

// The rows a selection adds, in the dialog's order: one file exactly as returned;
// several as their folder, one separator and the name, tidied by CollapseBackslashes
// (so the root folder gives "/a.xml", not "//a.xml").
QStringList SelectionRows(const QStringList& paths);

}  // namespace tessaline
