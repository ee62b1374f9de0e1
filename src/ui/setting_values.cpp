#include "ui/setting_values.h"

#include <cmath>

#include <QRegularExpression>

namespace tessaline {

std::optional<bool> ParseYesNo(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  // Plain decimal notation only: toDouble alone would also take "inf" and "nan".
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  if (!number.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value != 0.0;
}

std::optional<int> ParseWholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

QString YesNoText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString CheckStateText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace tessaline
