// A fresh settings store per test (its own XDG_CONFIG_HOME folder, so the file
// starts absent; on Windows a scratch registry key standing in for HKEY_CURRENT_USER)
// and windows created over it with the scripted dialogs.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ui/file_list_view.h"
#include "ui/form1.h"
#include "ui/native_path.h"
#include "ui/scripted_dialogs.h"
#include "ui/settings_store.h"

#ifdef _WIN32
#include "support/scratch_registry.h"
#endif

namespace tessaline::testing {

// The list's rows, top to bottom.
inline QStringList Rows(const FileListView& list) {
  QStringList rows;
  for (int i = 1; i <= list.RowCount(); ++i) rows << list.RowText(i);
  return rows;
}

// A path as the window shows it: on Windows with backslashes, whichever way it was
// written here.
inline QString Q(const std::string& path) { return ShownPath(path); }

// An absolute path written "/a/b", in the form a dialog of this platform returns: on
// Windows on drive C: and with backslashes.
inline QString Absolute(const std::string& path) {
#ifdef _WIN32
  return Q("C:" + path);
#else
  return Q(path);
#endif
}

#ifndef _WIN32
// Points HOME at another folder for as long as it lives.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& home) {
    if (const char* saved = std::getenv("HOME")) saved_ = saved;
    setenv("HOME", home.c_str(), 1);
  }
  ~ScopedHome() {
    if (saved_) {
      setenv("HOME", saved_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> saved_;
};
#endif

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(configHome_.isValid());
#ifdef _WIN32
    registry_ = std::make_unique<ScratchRegistryKey>(ScratchRegistryKey::Redirect::kCurrentUser);
#else
    setenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit().constData(), 1);
#endif
  }
  void TearDown() override {
    window_.reset();  // before its store goes
#ifdef _WIN32
    registry_.reset();
#endif
  }

  // A window over the current store; the program folder defaults to the build
  // folder, where the build puts HAND-M.CUR and drag.ico.
  Form1& NewWindow(const QString& programFolder = QString()) { return NewWindow(dialogs, programFolder); }
  // A window whose dialogs go through another seam (the real dialogs, say).
  Form1& NewWindow(Dialogs& seam, const QString& programFolder = QString()) {
    window_.reset();
    window_ = std::make_unique<Form1>(seam, programFolder);
    return *window_;
  }
  Form1& Window() { return *window_; }

  template <class Control>
  Control* Find(const char* name) {
    Control* control = window_->findChild<Control*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QRadioButton* Option(int number) {
    return Find<QRadioButton>(QStringLiteral("Option%1").arg(number).toLatin1().constData());
  }

  // The numbers of the selected separator buttons.
  std::vector<int> SelectedSeparators() {
    std::vector<int> selected;
    for (int i = 1; i <= 5; ++i) {
      if (Option(i)->isChecked()) selected.push_back(i);
    }
    return selected;
  }

  // Prepares the store as an earlier run (or a hand edit) left it.
  void Store(const QString& key, const QString& value) {
    SettingsStore store;
    ASSERT_TRUE(store.WriteSetting(key, value));
  }
  // Removes key from the store, as a hand edit would.
  void Unstore(const QString& key) {
#ifdef _WIN32
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, Widen(kTessalineRegistryKey).c_str(),
                         Widen(key.toStdString()).c_str());
#else
    QSettings(configHome_.path() + QStringLiteral("/Quorvanta.ini"), QSettings::IniFormat)
        .remove(QStringLiteral("Tessaline/") + key);
#endif
  }
  // The stored text, read from the file (the registry key) itself; "<absent>" for a
  // missing key.
  QString Stored(const QString& key) {
#ifdef _WIN32
    const auto value = RegistryStore(kTessalineRegistryKey).Read(key.toStdString());
    return value ? QString::fromStdString(*value) : QStringLiteral("<absent>");
#else
    QSettings file(configHome_.path() + QStringLiteral("/Quorvanta.ini"), QSettings::IniFormat);
    const QString path = QStringLiteral("Tessaline/") + key;
    return file.contains(path) ? file.value(path).toString() : QStringLiteral("<absent>");
#endif
  }
  QString ConfigHome() const { return configHome_.path(); }

  ScriptedDialogs dialogs;

 private:
  QTemporaryDir configHome_;
#ifdef _WIN32
  std::unique_ptr<ScratchRegistryKey> registry_;
#endif
  std::unique_ptr<Form1> window_;
};

}  // namespace tessaline::testing
