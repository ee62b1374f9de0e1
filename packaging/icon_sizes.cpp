// Draws the hicolor theme's sizes of the program's icon from the icon itself:
//   icon_sizes SOURCE.png OUTPUT_FOLDER SIZE...
// writes OUTPUT_FOLDER/SIZExSIZE/apps/tessaline.png for each SIZE. Whole multiples
// of the source keep its hard pixel edges; smaller sizes are smoothed.
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QImage>
#include <QString>

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: icon_sizes SOURCE.png OUTPUT_FOLDER SIZE...\n");
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull() || source.width() != source.height()) {
    std::fprintf(stderr, "icon_sizes: %s is not a square image\n", argv[1]);
    return 1;
  }
  const QString output = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "icon_sizes: bad size %s\n", argv[i]);
      return 2;
    }
    const Qt::TransformationMode mode = size % source.width() == 0 ? Qt::FastTransformation
                                                                   : Qt::SmoothTransformation;
    const QImage scaled = source.scaled(size, size, Qt::IgnoreAspectRatio, mode);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
    if (!QDir().mkpath(folder) || !scaled.save(folder + QStringLiteral("/tessaline.png"), "PNG")) {
      std::fprintf(stderr, "icon_sizes: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
