// Windows cursor files (.cur). Qt's icon reader decodes their images; the hot spot,
// which a cursor's directory entry carries in place of the colour planes and depth,
// is read here.
#pragma once

#include <optional>

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace tessaline {

struct CursorImage {
  QImage Image;
  QPoint HotSpot;
};

// Decodes the image nearest to 32 x 32 pixels of a cursor (or icon) file's bytes,
// as Qt's icon reader reads it. Nothing when the bytes are not a readable cursor.
std::optional<CursorImage> DecodeCursorFile(const QByteArray& bytes);

// The pointer stored in a cursor file; nothing when it can't be read.
std::optional<QCursor> LoadCursorFile(const QString& path);

}  // namespace tessaline
