/*
 * Exercises DecodeCursorFile and LoadCursorFile on the shipped hand cursor, on a 1-bit cursor
 * built byte by byte in MonochromeCursor, and on copies of that cursor that are cut short or carry
 * impossible header values, each of which must give no cursor instead of a read past the data. It
 * also checks that Qt's own ICO reader takes the drag icon.
 */
#include "ui/cursor_file.h"

#include <QFile>
#include <gtest/gtest.h>

#include "ui/qt_printers.h"

namespace tessaline {
namespace {

QByteArray ReadResource(const char* name) {
  QFile file(QStringLiteral(TESSALINE_SOURCE_DIR "/resources/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Stores value as two little-endian bytes at offset at; PutU32 builds on it low half first, so
// PutU32(bytes, 14, 112) stores 112, 0, 0, 0.
void PutU16(QByteArray& bytes, int at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void PutU32(QByteArray& bytes, int at, quint32 value) {
  PutU16(bytes, at, static_cast<int>(value & 0xFFFF));
  PutU16(bytes, at + 2, static_cast<int>(value >> 16));
}

// A classic 1-bit 8 x 8 cursor: a black square with a white centre on a transparent
// border, hot spot (3, 4).
QByteArray MonochromeCursor() {
  const int w = 8, h = 8, xorStride = 4, andStride = 4;
  // The image data after the directory: a 40-byte header, two 4-byte palette entries, then the
  // colour and mask planes of 4 bytes per row each, 40 + 8 + 32 + 32 = 112; an 8-pixel row needs
  // one byte but rows are padded to four.
  const int dib = 40 + 2 * 4 + xorStride * h + andStride * h;
  // Six bytes of file header and one 16-byte directory entry come before the image, which is why
  // the image offset written below is 22.
  QByteArray bytes(6 + 16 + dib, '\0');
  PutU16(bytes, 2, 2);
  PutU16(bytes, 4, 1);
  bytes[6] = w;
  bytes[7] = h;
  // The entry's 16-bit fields at 10 and 12 carry the hot spot the decoding test expects back as
  // (3, 4).
  PutU16(bytes, 10, 3);
  PutU16(bytes, 12, 4);
  PutU32(bytes, 14, dib);
  PutU32(bytes, 18, 22);
  const int at = 22;
  PutU32(bytes, at, 40);
  PutU32(bytes, at + 4, w);
  // The header height counts both planes, so it is twice the 8 visible rows.
  PutU32(bytes, at + 8, h * 2);
  PutU16(bytes, at + 12, 1);
  PutU16(bytes, at + 14, 1);
  PutU32(bytes, at + 44, 0xFFFFFF);  // palette: 0 black, 1 white
  const int xorAt = at + 48;
  const int andAt = xorAt + xorStride * h;
  for (int row = 0; row < h; ++row) {
    // Rows are stored bottom-up, so stored row 0 is picture row 7.
    const int y = h - 1 - row;  // bottom-up
    const bool inner = y >= 3 && y <= 4;
    bytes[xorAt + row * xorStride] = static_cast<char>(inner ? 0x18 : 0x00);
    const bool border = y == 0 || y == 7;
    // A set mask bit makes the pixel transparent: the top and bottom rows are fully set and every
    // other row sets only its two outer bits, so (0, 0) and (0, 3) come out transparent, (1, 1)
    // black, and (3, 3), under the colour plane's two middle bits, white.
    bytes[andAt + row * andStride] = static_cast<char>(border ? 0xFF : 0x81);
  }
  return bytes;
}

TEST(CursorFileTest, OurHandCursorLoadsWithItsHotSpot) {
  const auto cursor = DecodeCursorFile(ReadResource("HAND-M.CUR"));
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->Image.size(), QSize(32, 32));
  EXPECT_EQ(cursor->HotSpot, QPoint(5, 0));
  EXPECT_EQ(qAlpha(cursor->Image.pixel(31, 31)), 0);          // transparent corner
  EXPECT_EQ(cursor->Image.pixel(5, 0), qRgba(0, 0, 0, 255));  // the fingertip's outline
  EXPECT_TRUE(LoadCursorFile(QStringLiteral(TESSALINE_SOURCE_DIR "/resources/HAND-M.CUR")));
}

TEST(CursorFileTest, MonochromeCursorUsesItsMask) {
  const auto cursor = DecodeCursorFile(MonochromeCursor());
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->HotSpot, QPoint(3, 4));
  EXPECT_EQ(qAlpha(cursor->Image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(cursor->Image.pixel(0, 3)), 0);
  EXPECT_EQ(cursor->Image.pixel(1, 1), qRgba(0, 0, 0, 255));
  EXPECT_EQ(cursor->Image.pixel(3, 3), qRgba(255, 255, 255, 255));
}

TEST(CursorFileTest, DamagedFilesAreRefusedNotOverrun) {
  const QByteArray good = MonochromeCursor();
  EXPECT_FALSE(DecodeCursorFile(QByteArray()));
  EXPECT_FALSE(DecodeCursorFile("not a cursor at all"));
  // Cuts inside the file header, the directory entry, the image header and the pixel planes must
  // all be refused.
  for (int length : {5, 21, 40, 60, static_cast<int>(good.size()) - 40}) {
    EXPECT_FALSE(DecodeCursorFile(good.left(length))) << length;
  }
  QByteArray farOffset = good;
  // Each copy breaks one field of an otherwise valid file: an image offset far past the end, an
  // enormous width, and a non-zero compression field.
  PutU32(farOffset, 18, 0x7FFFFFF0);
  EXPECT_FALSE(DecodeCursorFile(farOffset));
  QByteArray hugeWidth = good;
  PutU32(hugeWidth, 22 + 4, 0x40000000);
  EXPECT_FALSE(DecodeCursorFile(hugeWidth));
  QByteArray compressed = good;
  PutU32(compressed, 22 + 16, 1);
  EXPECT_FALSE(DecodeCursorFile(compressed));
  EXPECT_FALSE(LoadCursorFile(QStringLiteral("/nonexistent/HAND-M.CUR")));
}

TEST(CursorFileTest, OurDragIconIsReadableByQt) {
  const QImage image = QImage::fromData(ReadResource("drag.ico"), "ICO");
  EXPECT_EQ(image.size(), QSize(32, 32));
}

}  // namespace
}  // namespace tessaline
