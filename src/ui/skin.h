// The optional skin: when the file x/o.cjs lies beside the program, the window and
// its option buttons, check boxes, frames and labels take the system's button-face
// colour instead of white.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tessaline {

// True when programFolder/x/o.cjs is a plain file (not a folder, not hidden).
bool SkinFileExists(const QString& programFolder);

// Gives each widget the system button-face colour as its background.
void ApplySkinColour(const QList<QWidget*>& widgets);

}  // namespace tessaline
