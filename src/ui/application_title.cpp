#include "ui/application_title.h"

namespace tessaline {

namespace {

QString& StoredTitle() {
  static QString title = QLatin1String(kProductName);
  return title;
}

}  // namespace

QString ShortApplicationTitle(const QString& productName) {
  QString title = productName;
  do {
    const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
    if (space < 0) break;
    title.truncate(space);
  } while (title.size() > 40);
  return title;
}

void SetApplicationTitle() { StoredTitle() = ShortApplicationTitle(QLatin1String(kProductName)); }

QString ApplicationTitle() { return StoredTitle(); }

}  // namespace tessaline
