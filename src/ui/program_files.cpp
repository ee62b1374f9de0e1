#include "ui/program_files.h"

#include <QDir>
#include <QFileInfo>

#ifndef TESSALINE_DATA_FROM_BIN
#define TESSALINE_DATA_FROM_BIN "../share/tessaline"
#endif

namespace tessaline {

namespace {

bool HoldsSamples(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/Samples")).isDir();
}

}  // namespace

QString LocateProgramFiles(const QString& executableFolder, const QString& installedFolder) {
  if (HoldsSamples(executableFolder)) return executableFolder;
  if (HoldsSamples(installedFolder)) return installedFolder;
  return executableFolder;
}

QString InstalledDataFolder(const QString& executableFolder) {
  return QDir::cleanPath(executableFolder + QLatin1Char('/') + QLatin1String(TESSALINE_DATA_FROM_BIN));
}

}  // namespace tessaline
