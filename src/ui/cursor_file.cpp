#include "ui/cursor_file.h"

#include <cstdint>
#include <cstdlib>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace tessaline {

namespace {

// Little-endian reads that refuse to run past the end of the data.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
  bool Has(qint64 offset, qint64 length) const {
    return offset >= 0 && length >= 0 && offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint32_t U8(qint64 at) const { return static_cast<std::uint8_t>(bytes_[at]); }
  std::uint32_t U16(qint64 at) const { return U8(at) | U8(at + 1) << 8; }
  std::uint32_t U32(qint64 at) const { return U16(at) | U16(at + 2) << 16; }

 private:
  const QByteArray& bytes_;
};

// One image of the file's directory: 16 bytes at 6 + 16 * index.
struct Entry {
  int Index;
  int Width;
  QPoint HotSpot;
};

// Qt's reader takes a bitmap's header on trust: one that is compressed, or larger than
// a cursor can be, is refused here. An embedded PNG is Qt's own to check.
bool PlainImageAt(const Reader& in, const QByteArray& bytes, qint64 at) {
  static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.mid(at, 8) == pngSignature) return true;
  if (!in.Has(at, 40)) return false;
  const qint64 width = static_cast<std::int32_t>(in.U32(at + 4));
  const qint64 doubledHeight = static_cast<std::int32_t>(in.U32(at + 8));
  return in.U32(at) >= 40 && in.U32(at + 16) == 0 && width > 0 && width <= 256 && doubledHeight > 1 &&
         doubledHeight <= 512;
}

// The directory entry nearest to 32 pixels wide whose image lies within the data.
std::optional<Entry> NearestEntry(const QByteArray& bytes) {
  const Reader in(bytes);
  if (!in.Has(0, 6)) return std::nullopt;
  const std::uint32_t reserved = in.U16(0), type = in.U16(2), count = in.U16(4);
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
  if (!in.Has(6, qint64(count) * 16)) return std::nullopt;

  std::optional<Entry> best;
  for (std::uint32_t i = 0; i < count; ++i) {
    const qint64 at = 6 + qint64(i) * 16;
    const int width = in.U8(at) ? static_cast<int>(in.U8(at)) : 256;
    const int height = in.U8(at + 1) ? static_cast<int>(in.U8(at + 1)) : 256;
    const qint64 offset = in.U32(at + 12);
    if (!in.Has(offset, in.U32(at + 8)) || !PlainImageAt(in, bytes, offset)) continue;
    // Icons have no hot spot of their own; their centre serves.
    const QPoint hotSpot = type == 2 ? QPoint(static_cast<int>(in.U16(at + 4)), static_cast<int>(in.U16(at + 6)))
                                     : QPoint(width / 2, height / 2);
    if (!best || std::abs(width - 32) < std::abs(best->Width - 32))
      best = Entry{static_cast<int>(i), width, hotSpot};
  }
  return best;
}

}  // namespace

std::optional<CursorImage> DecodeCursorFile(const QByteArray& bytes) {
  const std::optional<Entry> entry = NearestEntry(bytes);
  if (!entry) return std::nullopt;
  QByteArray data = bytes;
  QBuffer buffer(&data);
  QImageReader reader(&buffer, "cur");
  if (!reader.jumpToImage(entry->Index)) return std::nullopt;
  const QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  const QPoint hot = image.rect().contains(entry->HotSpot) ? entry->HotSpot : QPoint(0, 0);
  return CursorImage{image, hot};
}

std::optional<QCursor> LoadCursorFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // A cursor file is a few kilobytes; anything far bigger is not one.
  if (file.size() > 4 * 1024 * 1024) return std::nullopt;
  const std::optional<CursorImage> cursor = DecodeCursorFile(file.readAll());
  if (!cursor) return std::nullopt;
  return QCursor(QPixmap::fromImage(cursor->Image), cursor->HotSpot.x(), cursor->HotSpot.y());
}

}  // namespace tessaline
