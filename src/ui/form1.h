// Form1, the main window: the file list and its buttons, the three option groups
// (the tag and data frame also holds attributes, CSV quoting and the results'
// encoding), "Start Converting" and the progress bar. Creating it runs Form_Load, which
// restores every option from the settings store; every option control stores
// itself the moment it changes.
//
// Where the other handlers join (each a slot of this class in its own source file):
//   PushButton1_Click   "Add XML File(s)", the Open dialog     form1_add_files.cpp
//   PushButton4_Click   "Add All XML File(s) In Folder"        form1_add_files.cpp
//   PushButton7_Click   "Load Sample/Example Files"            form1_sample_files.cpp
//   ListView1_OLEDragOver / ListView1_OLEDragDrop, drops       form1_drops.cpp
//   PushButton2_Click   "Start Converting", the run            form1_conversion_run.cpp
// They reach the window through: ListView1() (AddPath, RowCount, RowText,
// ContainsPath), Settings(), DialogSeam() (message and input boxes, Open dialog,
// BrowseForFolder, OpenFolder), SetPointer(Pointer::Busy / Pointer::Default) and IsBusy(),
// SetProgressValue() / SetProgressText(), isConverting_, ProgramFolder(),
// ApplicationTitle() (application_title.h) as the caption of plain message boxes,
// and Trap("PushButton2_Click") for the error trap of a handler.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/error_trap.h"
#include "ui/pointer_state.h"
#include "ui/settings_store.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRadioButton;

namespace tessaline {

class ConversionRun;
class ConversionWorker;
class OldResultQueue;
class Dialogs;
class FileListView;
class ProgressBar;

class Form1 : public QWidget {
  Q_OBJECT
 public:
  // programFolder: where the files beside the program are looked up (HAND-M.CUR,
  // drag.ico, x/o.cjs, Samples/); when empty, the executable's folder if it holds
  // them, else the installed data folder (program_files.h).
  explicit Form1(Dialogs& dialogs, const QString& programFolder = QString(),
                 QWidget* parent = nullptr);
  ~Form1() override;

  FileListView* ListView1() const { return listView1_; }
  ProgressBar* ProgressBar1() const { return progressBar1_; }
  SettingsStore& Settings() { return settings_; }
  Dialogs& DialogSeam() { return dialogs_; }
  PointerState& WindowPointer() { return pointer_; }
  const QString& ProgramFolder() const { return programFolder_; }

  // The window's pointer; Pointer::Busy is the busy sign that other handlers read.
  void SetPointer(Pointer pointer) { pointer_.Set(pointer); }
  bool IsBusy() const { return pointer_.IsBusy(); }

  bool IsConverting() const { return isConverting_; }
  void SetProgressValue(double value);
  void SetProgressText(const QString& text);

  // The error trap of one of this window's procedures.
  ErrorTrap Trap(const QString& procedure);

 public slots:
  void PushButton1_Click();
  void PushButton2_Click();
  void PushButton4_Click();
  void PushButton6_Click();
  void PushButton7_Click();
  void PushButton9_Click();

 public:
  // Drops on the file list: whether the dragged data may be dropped, and the drop.
  bool ListView1_OLEDragOver(const QMimeData& data);
  void ListView1_OLEDragDrop(const QMimeData& data);
  // Files opened with the program: appended, in order, as a drop of them would be.
  void OpenFiles(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // Closing in the middle of a run stops the file being converted and ends the run.
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class ConversionRun;  // PushButton2_Click's steps (form1_conversion_run.cpp)

  void BuildLayout();
  void ConnectHandlers();
  void Form_Load();
  void ApplySkin();
  void LoadHandPointer();
  void CheckSampleList();
  void RestoreYesNo(QRadioButton* option, const QString& key, bool defaultValue);
  void RestoreCheck(QCheckBox* check, const QString& key, bool defaultValue = true);

  void SeparatorOption_Click();
  void SaveOption_Click();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void EncodingOption_Click();
  void Text1_Change();
  void Text2_Change();
  void Text2_LostFocus();
  void StoreSeparatorOptions();
  void StoreSaveOptions();
  void UpdateFolderBox();
  void StoreSetting(const QString& key, const QString& value);
  void LoadSampleFiles(FileListView* list);
  void AddDroppedPaths(const std::vector<std::string>& paths);
  // The error trap of the folder collector, with its own location tag.
  ErrorTrap CollectorTrap();

  Dialogs& dialogs_;
  QString programFolder_;
  SettingsStore settings_;
  PointerState pointer_;
  bool isConverting_ = false;
  bool restoring_ = false;
  bool guardShowing_ = false;
  bool dropButtonPress_ = false;  // the press that left Text2 for the guard's box
  bool scanning_ = false;  // a folder scan of PushButton4_Click is under way
  bool closing_ = false;  // the window was closed while a run was under way
  std::shared_ptr<ConversionWorker> conversionWorker_;  // made by the first run
  std::shared_ptr<OldResultQueue> oldResults_;          // made by the first run

  FileListView* listView1_ = nullptr;
  QPushButton* pushButton1_ = nullptr;
  QPushButton* pushButton2_ = nullptr;
  QPushButton* pushButton4_ = nullptr;
  QPushButton* pushButton6_ = nullptr;
  QPushButton* pushButton7_ = nullptr;
  QPushButton* pushButton9_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QGroupBox* frame3_ = nullptr;
  QGroupBox* frame4_ = nullptr;
  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  QRadioButton* option3_ = nullptr;
  QRadioButton* option4_ = nullptr;
  QRadioButton* option5_ = nullptr;
  QRadioButton* option6_ = nullptr;
  QRadioButton* option7_ = nullptr;
  QRadioButton* option8_ = nullptr;  // results in the system's code page
  QRadioButton* option9_ = nullptr;  // results in UTF-8
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QCheckBox* check3_ = nullptr;  // keep attributes
  QCheckBox* check4_ = nullptr;  // CSV quoting
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  ProgressBar* progressBar1_ = nullptr;
};

}  // namespace tessaline
