#include "ui/cursor_file.h"

#include <cstdint>
#include <cstdlib>

#include <QFile>
#include <QPixmap>

namespace tessaline {

namespace {

// Little-endian reads that refuse to run past the end of the data.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
  bool Has(qint64 offset, qint64 length) const {
    return offset >= 0 && length >= 0 && offset <= bytes_.size() &&
           length <= bytes_.size() - offset;
  }
  std::uint32_t U8(qint64 at) const { return static_cast<std::uint8_t>(bytes_[at]); }
  std::uint32_t U16(qint64 at) const { return U8(at) | U8(at + 1) << 8; }
  std::uint32_t U32(qint64 at) const { return U16(at) | U16(at + 2) << 16; }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  const QByteArray& bytes_;
};

struct Entry {
  int width;
  int height;
  QPoint hotSpot;
  qint64 size;
  qint64 offset;
};

std::optional<QImage> DecodeDib(const Reader& in, const Entry& entry) {
  const qint64 at = entry.offset;
  if (!in.Has(at, 40)) return std::nullopt;
  const qint64 headerSize = in.U32(at);
  const qint64 width = static_cast<std::int32_t>(in.U32(at + 4));
  const qint64 doubledHeight = static_cast<std::int32_t>(in.U32(at + 8));
  const int bitCount = static_cast<int>(in.U16(at + 14));
  const std::uint32_t compression = in.U32(at + 16);
  std::uint32_t colorsUsed = in.U32(at + 32);
  if (headerSize < 40 || compression != 0) return std::nullopt;
  if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512) return std::nullopt;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
    return std::nullopt;
  }
  const qint64 height = doubledHeight / 2;
  if (height == 0) return std::nullopt;

  const qint64 paletteSize = bitCount <= 8 ? (colorsUsed ? colorsUsed : 1u << bitCount) : 0;
  if (paletteSize > 256) return std::nullopt;
  const qint64 paletteAt = at + headerSize;
  const qint64 xorStride = ((width * bitCount + 31) / 32) * 4;
  const qint64 andStride = ((width + 31) / 32) * 4;
  const qint64 xorAt = paletteAt + paletteSize * 4;
  const qint64 andAt = xorAt + xorStride * height;
  if (!in.Has(paletteAt, paletteSize * 4) || !in.Has(xorAt, xorStride * height)) {
    return std::nullopt;
  }
  const bool hasMask = in.Has(andAt, andStride * height);

  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
  bool anyAlpha = false;
  for (qint64 y = 0; y < height; ++y) {
    const qint64 row = xorAt + (height - 1 - y) * xorStride;  // rows are stored bottom-up
    for (qint64 x = 0; x < width; ++x) {
      std::uint32_t b = 0, g = 0, r = 0, a = 255;
      if (bitCount == 32 || bitCount == 24) {
        const qint64 p = row + x * (bitCount / 8);
        b = in.U8(p);
        g = in.U8(p + 1);
        r = in.U8(p + 2);
        if (bitCount == 32) {
          a = in.U8(p + 3);
          anyAlpha = anyAlpha || a != 0;
        }
      } else {
        const qint64 bit = x * bitCount;
        const std::uint32_t byte = in.U8(row + bit / 8);
        const int shift = 8 - bitCount - static_cast<int>(bit % 8);
        const std::uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
        if (index >= paletteSize) return std::nullopt;
        const qint64 p = paletteAt + index * 4;
        b = in.U8(p);
        g = in.U8(p + 1);
        r = in.U8(p + 2);
      }
      image.setPixel(static_cast<int>(x), static_cast<int>(y), qRgba(r, g, b, a));
    }
  }
  // Without alpha values the AND mask says which pixels are transparent; a masked
  // pixel that would invert the screen is drawn black.
  if ((bitCount != 32 || !anyAlpha) && hasMask) {
    for (qint64 y = 0; y < height; ++y) {
      const qint64 row = andAt + (height - 1 - y) * andStride;
      for (qint64 x = 0; x < width; ++x) {
        const bool masked = (in.U8(row + x / 8) >> (7 - x % 8)) & 1u;
        const QRgb pixel = image.pixel(static_cast<int>(x), static_cast<int>(y));
        QRgb result = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 255);
        if (masked) result = (pixel & 0xFFFFFF) == 0 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255);
        image.setPixel(static_cast<int>(x), static_cast<int>(y), result);
      }
    }
  } else if (bitCount != 32 || !anyAlpha) {
    for (qint64 y = 0; y < height; ++y) {
      for (qint64 x = 0; x < width; ++x) {
        const QRgb pixel = image.pixel(static_cast<int>(x), static_cast<int>(y));
        image.setPixel(static_cast<int>(x), static_cast<int>(y), pixel | 0xFF000000u);
      }
    }
  }
  return image;
}

}  // namespace

std::optional<CursorImage> DecodeCursorFile(const QByteArray& bytes) {
  const Reader in(bytes);
  if (!in.Has(0, 6)) return std::nullopt;
  const std::uint32_t reserved = in.U16(0), type = in.U16(2), count = in.U16(4);
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
  if (!in.Has(6, qint64(count) * 16)) return std::nullopt;

  std::optional<Entry> best;
  for (std::uint32_t i = 0; i < count; ++i) {
    const qint64 at = 6 + qint64(i) * 16;
    Entry entry{in.U8(at) ? static_cast<int>(in.U8(at)) : 256,
                in.U8(at + 1) ? static_cast<int>(in.U8(at + 1)) : 256,
                QPoint(), in.U32(at + 8), in.U32(at + 12)};
    // Icons have no hot spot of their own; their centre serves.
    entry.hotSpot = type == 2 ? QPoint(static_cast<int>(in.U16(at + 4)),
                                       static_cast<int>(in.U16(at + 6)))
                              : QPoint(entry.width / 2, entry.height / 2);
    if (!in.Has(entry.offset, entry.size)) continue;
    if (!best || std::abs(entry.width - 32) < std::abs(best->width - 32)) best = entry;
  }
  if (!best) return std::nullopt;

  std::optional<QImage> image;
  static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.mid(best->offset, 8) == pngSignature) {
    QImage png = QImage::fromData(bytes.mid(best->offset, best->size), "PNG");
    if (!png.isNull()) image = png;
  } else {
    image = DecodeDib(in, *best);
  }
  if (!image) return std::nullopt;
  QPoint hot = best->hotSpot;
  if (!image->rect().contains(hot)) hot = QPoint(0, 0);
  return CursorImage{*image, hot};
}

std::optional<QCursor> LoadCursorFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // A cursor file is a few kilobytes; anything far bigger is not one.
  if (file.size() > 4 * 1024 * 1024) return std::nullopt;
  const std::optional<CursorImage> cursor = DecodeCursorFile(file.readAll());
  if (!cursor) return std::nullopt;
  return QCursor(QPixmap::fromImage(cursor->image), cursor->hotSpot.x(), cursor->hotSpot.y());
}

}  // namespace tessaline
