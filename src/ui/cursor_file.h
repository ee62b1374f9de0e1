// Windows cursor files (.cur). Qt reads icon files but not cursor files, whose
// directory entries carry the hot spot in place of the colour planes and depth.
#pragma once

#include <optional>

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace tessaline {

struct CursorImage {
  QImage image;
  QPoint hotSpot;
};

// Decodes the image nearest to 32 x 32 pixels of a cursor (or icon) file's bytes:
// uncompressed 1, 4, 8, 24 or 32 bits per pixel with the AND mask, or an embedded
// PNG. Nothing when the bytes are not a readable cursor.
std::optional<CursorImage> DecodeCursorFile(const QByteArray& bytes);

// The pointer stored in a cursor file; nothing when it can't be read.
std::optional<QCursor> LoadCursorFile(const QString& path);

}  // namespace tessaline
