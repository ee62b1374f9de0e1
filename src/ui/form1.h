// Form1, the main window: the file list and its buttons, the three option groups
// (the tag and data frame also holds attributes, CSV quoting and the results'
// encoding), "Start Converting" and the progress bar. Creating it runs Form_Load, which
// restores every option from the settings store; every option control stores
// itself the moment it changes.
//
// The controls: object name, caption, settings key (setting_keys.h), handler. The
// option buttons of a frame are exclusive within it.
//   ListView1       the file list                      -              ListView1_OLEDragOver,
//                                                                     ListView1_OLEDragDrop
//   PushButton1     "Add XML File(s)"                  -              PushButton1_Click
//   PushButton4     "Add All XML File(s) In Folder"    Extension,     PushButton4_Click
//                                                      LastFolder
//   PushButton6     "Clear List"                       -              PushButton6_Click
//   PushButton7     "Load Sample/Example Files"        Snapshot       PushButton7_Click
//   Frame2          "Separate Tag and Data With..."
//     Option1       "Comma"                            Option1        SeparatorOption_Click
//     Option2       "Comma-space"                      Option2        SeparatorOption_Click
//     Option3       "Space"                            Option3        SeparatorOption_Click
//     Option4       "Tab"                              Option4        SeparatorOption_Click
//     Option5       "Other:"                           Option5        SeparatorOption_Click
//     Text2         (the "Other:" separator)           Other          Text2_Change,
//                                                                     Text2_LostFocus
//   Frame1          "Tag and Data Option"
//     Check1        "Keep <tags>"                      Check1         Check1_Click
//     Check2        "Keep data (between tags)"         Check2         Check2_Click
//     Check3        "Keep attributes"                  Check3         Check3_Click
//     Check4        "CSV quoting"                      Check4         Check4_Click
//     Option8       "System code page results"         Option8        EncodingOption_Click
//     Option9       "UTF-8 results"                    Option9        EncodingOption_Click
//   Frame3          "Save Option"
//     Option6       "Save results to this folder:"     Option6        SaveOption_Click
//     Frame4        (no caption; enabled while Option6 is selected)
//       Text1       (the output folder)                Text1          Text1_Change
//       PushButton9 "..."                              LastFolderDot  PushButton9_Click
//     Option7       "Save results in folder of         Option7        SaveOption_Click
//                   original file"
//   PushButton2     "Start Converting"                 -              PushButton2_Click
//   ProgressBar1    "Progress Bar" while idle          -              -
// Where the handlers live: the drops in form1_drops.cpp; PushButton1 and PushButton4
// (the Open dialog, the folder scan) in form1_add_files.cpp; PushButton6 in
// form1_file_list.cpp; PushButton7 in form1_sample_files.cpp; the option controls,
// Text1, Text2 (with the guard against an empty separator) and PushButton9 (the
// folder picker) in form1_options.cpp; PushButton2 (the conversion run) in
// form1_conversion_run.cpp. Start-up, Form_Load (form1_load.cpp), restores every
// option key above; the pointer rules (the hand over the push buttons, the busy
// sign) are in form1_pointer.cpp.
//
// The handlers reach the window through: ListView1() (AddPath, RowCount, RowText,
// ContainsPath), Settings(), DialogSeam() (message and input boxes, Open dialog,
// BrowseForFolder, OpenFolder), SetPointer(Pointer::Busy / Pointer::Default) and IsBusy(),
// SetProgressValue() / SetProgressText(), ProgramFolder(), ApplicationTitle()
// (application_title.h) as the caption of plain message boxes, and
// Trap("PushButton2_Click") for the error trap of a handler. The conversion run reads
// the options through ChosenOptions() and SaveOptionChosen(), and marks itself with
// StartConverting() / EndConverting().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/conversion_options.h"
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
  explicit Form1(Dialogs& dialogs, const QString& programFolder = QString(), QWidget* parent = nullptr);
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
  // A conversion run under way: from its first step to its end. Starting one forgets
  // an earlier close; ClosedDuringRun() tells whether the window was closed since.
  void StartConverting();
  void EndConverting() { isConverting_ = false; }
  bool ClosedDuringRun() const { return closing_; }

  // The conversion choices as the controls stand now. A run samples them at its own
  // steps: the separator, attributes, CSV quoting and encoding once, the rest per file.
  ConversionOptions ChosenOptions() const;
  // Whether a save button is selected; with none, Mode of ChosenOptions() means nothing
  // and a run keeps the previous file's result path.
  bool SaveOptionChosen() const;

  // What a run converts with, made by the first run and kept by the window: the worker
  // thread for files that are not tiny, and the queue of replaced results let go of.
  ConversionWorker& RunWorker();
  const std::shared_ptr<OldResultQueue>& OldResults();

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
  std::string ChosenSeparator() const;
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
  bool dropButtonPress_ = false;                        // the press that left Text2 for the guard's box
  bool scanning_ = false;                               // a folder scan of PushButton4_Click is under way
  bool closing_ = false;                                // the window was closed while a run was under way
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
