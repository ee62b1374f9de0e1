// The dialog seam's real side: Qt's dialogs as the window shows them, driven through
// their own modal loop on the offscreen platform.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTreeView>
#include <QtTest/QTest>

#include "support/temp_tree.h"
#include "ui/application_title.h"
#include "ui/modal_driver.h"
#include "ui/qt_dialogs.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

// The visible label that shows exactly this text, if any.
QLabel* LabelShowing(QWidget& dialog, const QString& text) {
  // Searches every QLabel under the dialog, not only its direct children, and returns the first
  // one that is visible and whose text matches exactly; hidden labels are skipped, and nullptr
  // means no match.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->isVisible() && label->text() == text) return label;
  }
  return nullptr;
}

// The row of a list that shows this name, once the list has it.
QModelIndex RowNamed(const QAbstractItemView& view, const QString& name) {
  // Looks only at the direct children of the view's root index, in column 0. An invalid index
  // means the name is not listed yet, so callers poll this inside QTest::qWaitFor.
  const QModelIndex root = view.rootIndex();
  for (int row = 0; row < view.model()->rowCount(root); ++row) {
    const QModelIndex index = view.model()->index(row, 0, root);
    if (index.data().toString() == name) return index;
  }
  return {};
}

// Uses the first QDialogButtonBox found under the dialog. Returns nullptr when there is no box, or
// when the box lacks that standard button, so callers ASSERT_NE before clicking.
QPushButton* Button(QWidget& dialog, QDialogButtonBox::StandardButton which) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  return buttons ? buttons->button(which) : nullptr;
}

// Every test shares one QtDialogs, which it either hands to NewWindow or calls directly.
class RealDialogsTest : public UiTest {
 protected:
  QtDialogs real;
};

// Given is the text passed to each dialog and Shown is what must appear; PrintTo prints only Name,
// so failures name the case instead of dumping raw text.
struct LineBreakCase {
  const char* Name;
  const char* Given;
  const char* Shown;
  friend void PrintTo(const LineBreakCase& c, std::ostream* out) { *out << c.Name; }
};

class LineBreakTest : public RealDialogsTest, public ::testing::WithParamInterface<LineBreakCase> {};

// CR alone, LF alone and CR LF each break the line once, in every box and prompt.
TEST_P(LineBreakTest, EveryLineEndIsALineBreak) {
  // Each dialog gets its own ModalDriver in its own block, with a callback that asserts the
  // dialog's type before reading from it.
  const LineBreakCase& c = GetParam();
  QString boxText;
  Qt::TextFormat boxFormat = Qt::AutoText;
  {
    ModalDriver driver([&](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      ASSERT_NE(box, nullptr);
      boxText = box->text();
      boxFormat = box->textFormat();
      box->accept();
    });
    real.MessageBox(nullptr, c.Given, "Caption", MessageIcon::None, MessageButtons::Ok);
    EXPECT_TRUE(driver.strayWindows.isEmpty());
  }
  EXPECT_EQ(boxText, c.Shown);
  // PlainText is what makes the Markup case show "<b>Keep</b>" literally instead of bold.
  EXPECT_EQ(boxFormat, Qt::PlainText);

  QString prompt;
  {
    ModalDriver driver([&](QDialog& dialog) {
      auto* box = qobject_cast<QInputDialog*>(&dialog);
      ASSERT_NE(box, nullptr);
      prompt = box->labelText();
    });
    real.InputBox(nullptr, c.Given, "Caption", "xml");
  }
  EXPECT_EQ(prompt, c.Shown);

  bool pickerShowsIt = false;
  {
    // The pointer converts to bool: true only when a visible label carries the converted text.
    ModalDriver driver([&](QDialog& dialog) { pickerShowsIt = LabelShowing(dialog, c.Shown); });
    real.BrowseForFolder(nullptr, c.Given, QString());
  }
  EXPECT_TRUE(pickerShowsIt);
}

// CR LF counts as one break and any other CR or LF as one more. So "a\r\n\rb" becomes "a\n\nb",
// and "a\n\rb" (LF then CR) also gives two breaks.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakTest,
    ::testing::Values(LineBreakCase{"OneLine", "one line", "one line"}, LineBreakCase{"Cr", "a\rb", "a\nb"},
                      LineBreakCase{"Lf", "a\nb", "a\nb"}, LineBreakCase{"CrLf", "a\r\nb", "a\nb"},
                      LineBreakCase{"TwoCr", "a\r\rb", "a\n\nb"},
                      LineBreakCase{"TwoCrLf", "a\r\n\r\nb", "a\n\nb"}, LineBreakCase{"LfCr", "a\n\rb", "a\n\nb"},
                      LineBreakCase{"CrLfThenCr", "a\r\n\rb", "a\n\nb"},
                      LineBreakCase{"Markup", "<b>Keep</b>\rdata", "<b>Keep</b>\ndata"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A box with a short text is still as wide as its title bar needs for the caption,
// the window icon and three title-bar buttons.
TEST_F(RealDialogsTest, NarrowBoxesShowTheirCaptionWhole) {
  // Two short texts under the application title, plus one short text under a long caption, so the
  // width must come from the caption.
  const struct {
    const char* text;
    QString caption;
  } cases[] = {{"Done.", ApplicationTitle()},
               {"No files added.", ApplicationTitle()},
               {"Done.", "Tessaline - flat text from XML documents"}};
  for (const auto& c : cases) {
    int width = 0;
    QFont titleFont;
    // The bold dialog font stands in for the title-bar font. The bound is the caption's advance
    // plus four line heights, for the icon and three buttons: an advance of 200 with height 16
    // needs at least 264.
    ModalDriver driver([&](QDialog& dialog) {
      width = dialog.width();
      titleFont = dialog.font();
      dialog.accept();
    });
    real.MessageBox(nullptr, c.text, c.caption, MessageIcon::None, MessageButtons::Ok);
    // Without this, a callback that never ran would leave width at 0 and report a misleading width
    // failure.
    ASSERT_TRUE(driver.acted);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    EXPECT_GE(width, metrics.horizontalAdvance(c.caption) + 4 * metrics.height())
        << c.text << " / " << c.caption.toStdString();
  }
}

TEST_F(RealDialogsTest, TheExtensionPromptShowsItsTwoLineBreaks) {
  Form1& window = NewWindow(real);
  QString prompt, caption, proposed;
  ModalDriver driver([&](QDialog& dialog) {
    auto* box = qobject_cast<QInputDialog*>(&dialog);
    ASSERT_NE(box, nullptr);
    prompt = box->labelText();
    caption = box->windowTitle();
    proposed = box->textValue();
  });
  // The callback reads the prompt but never accepts, so the prompt ends cancelled. The "<absent>"
  // check then shows that a cancel stores no extension.
  window.PushButton4_Click();  // cancelled
  EXPECT_EQ(prompt,
            "Enter file extension to load:\n\n(* for all files, txt for all txt files, doc for all "
            "doc files, etc.)");
  EXPECT_EQ(caption, ApplicationTitle());
  EXPECT_EQ(proposed, "xml");
  EXPECT_EQ(Stored("Extension"), "<absent>");
  EXPECT_TRUE(driver.strayWindows.isEmpty());
}

// "Add XML File(s)" with the real Open dialog: whatever is typed into its name box
// comes back and becomes a row, as the run will report a file it can't read.
struct TypedCase {
  const char* Name;
  const char* Typed;              // "@" stands for the folder the dialog shows
  std::vector<const char*> Rows;  // the same
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.Name; }

class OpenDialogTest : public RealDialogsTest, public ::testing::WithParamInterface<TypedCase> {
 protected:
  // Replaces every "@" with the shown folder's path, e.g. "@/gone.xml" becomes
  // "<tree>/shown/gone.xml".
  QString Expand(const char* text) const { return QString(text).replace("@", Q(tree_.Path("shown"))); }
  TempTree tree_;
};

TEST_P(OpenDialogTest, WhatIsTypedBecomesARow) {
  const TypedCase& c = GetParam();
  // Two real files give the ExistingFile and SeveralFiles cases something to find; the other cases
  // name paths that do not exist.
  tree_.File("shown/a.xml");
  tree_.File("shown/b.xml");
  Form1& window = NewWindow(real);
  bool openEnabled = false;
  ModalDriver driver([&](QDialog& dialog) {
    auto* open = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(open, nullptr);
    // Set inside the callback so that typed relative names resolve against the shown folder.
    open->setDirectory(Q(tree_.Path("shown")));
    auto* name = open->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // Put in whole: typed key by key, the completion list would take the first Enter.
    name->setText(Expand(c.Typed));
    QPushButton* openButton = Button(dialog, QDialogButtonBox::Open);
    ASSERT_NE(openButton, nullptr);
    // Read before Enter, to prove Open is enabled even for a name that does not exist.
    openEnabled = openButton->isEnabled();
    QTest::keyClick(name, Qt::Key_Return);
  });
  window.PushButton1_Click();
  QStringList rows;
  for (const char* row : c.Rows) rows << Expand(row);
  EXPECT_EQ(Rows(*window.ListView1()), rows);
  EXPECT_TRUE(openEnabled);
  // Comparing with an empty QStringList prints the stray windows' names if any appear.
  EXPECT_EQ(driver.strayWindows, QStringList());
}

// Quoted names separated by a space, as in "\"a.xml\" \"b.xml\"", come back as two rows in typed
// order.
INSTANTIATE_TEST_SUITE_P(
    Names, OpenDialogTest,
    ::testing::Values(TypedCase{"MissingFile", "missing.xml", {"@/missing.xml"}},
                      TypedCase{"MissingFileByFullPath", "@/gone.xml", {"@/gone.xml"}},
                      TypedCase{"MissingFolder", "@/no/such/folder/a.xml", {"@/no/such/folder/a.xml"}},
                      TypedCase{"NameWithoutTheFilterExtension", "notes", {"@/notes"}},
                      TypedCase{"ExistingFile", "a.xml", {"@/a.xml"}},
                      TypedCase{"SeveralFiles", "\"a.xml\" \"b.xml\"", {"@/a.xml", "@/b.xml"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RealDialogsTest, OpenDialogOffersItsTitleFilterAndSeveralFiles) {
  TempTree tree;
  tree.File("a.xml");
  tree.File("b.xml");
  tree.Folder("sub");
  Form1& window = NewWindow(real);
  QString title;
  QStringList filters;
  bool stillOpenOnAFolder = false;
  ModalDriver driver([&](QDialog& dialog) {
    auto* open = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(open, nullptr);
    title = open->windowTitle();
    filters = open->nameFilters();
    // A typed folder name opens that folder instead of coming back.
    open->setDirectory(Q(tree.Path()));
    auto* name = open->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText("sub");
    QTest::keyClick(name, Qt::Key_Return);
    // True only if the dialog is still visible and has moved into "sub", rather than returning the
    // folder as a file.
    stillOpenOnAFolder = open->isVisible() && open->directory().path() == Q(tree.Path("sub"));
    // Two files picked in the list with the mouse, the second with Ctrl.
    open->setViewMode(QFileDialog::List);
    open->setDirectory(Q(tree.Path()));
    auto* list = open->findChild<QAbstractItemView*>("listView");
    ASSERT_NE(list, nullptr);
    QModelIndex a, b;
    // The rows appear only once the model has listed the folder; the assert fails if both names
    // don't show up within qWaitFor's timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      a = RowNamed(*list, "a.xml");
      b = RowNamed(*list, "b.xml");
      return a.isValid() && b.isValid();
    }));
    // A plain click selects a.xml and a Ctrl-click adds b.xml, so both rows come back in that
    // order.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(a).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(b).center());
    QPushButton* openButton = Button(dialog, QDialogButtonBox::Open);
    ASSERT_NE(openButton, nullptr);
    openButton->click();
  });
  window.PushButton1_Click();
  EXPECT_EQ(title, "Add File(s) - Hold Ctrl to select multiple files");
  EXPECT_EQ(filters, QStringList{"XML Files (*.xml)"});
  EXPECT_TRUE(stillOpenOnAFolder);
  EXPECT_EQ(Rows(*window.ListView1()), (QStringList{Q(tree.Path("a.xml")), Q(tree.Path("b.xml"))}));
  EXPECT_TRUE(driver.strayWindows.isEmpty());
}

TEST_F(RealDialogsTest, CancelledOpenDialogAddsNothing) {
  Form1& window = NewWindow(real);
  // Escape rejects the dialog; acted confirms the callback ran, so the empty list is not just the
  // result of no dialog appearing.
  ModalDriver driver([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
  window.PushButton1_Click();
  EXPECT_TRUE(driver.acted);
  EXPECT_EQ(window.ListView1()->RowCount(), 0);
}

// The "..." button with the real folder picker.
class FolderPickerTest : public RealDialogsTest {
 protected:
  // Returns the first visible tree view, ignoring any hidden ones the dialog may hold.
  static QTreeView* Tree(QDialog& dialog) {
    for (QTreeView* tree : dialog.findChildren<QTreeView*>()) {
      if (tree->isVisible()) return tree;
    }
    return nullptr;
  }
  // Gives a path only for exactly one selected row; otherwise it returns text like "<0 selected>"
  // so a failure shows the count.
  static QString SelectedFolder(QTreeView& tree) {
    const QModelIndexList selected = tree.selectionModel()->selectedRows();
    if (selected.size() != 1) return "<" + QString::number(selected.size()) + " selected>";
    return selected.front().data(QFileSystemModel::FilePathRole).toString();
  }
  TempTree tree_;
};

TEST_F(FolderPickerTest, ThePromptStandsAboveTheTreeAndTheStartFolderIsSelected) {
  // Many folders sort before it: it has to be brought into view once they are listed.
  for (int i = 0; i < 60; ++i) tree_.Folder("start/a" + std::to_string(i));
  tree_.Folder("start/zz/inner");
  const QString start = Q(tree_.Path("start/zz"));
  // The stored folder is where the "..." button opens the picker.
  Store("LastFolderDot", start);
  NewWindow(real);
  QString caption, selected;
  bool promptAboveTree = false, okEnabled = false, inView = false, expanded = false;
  ModalDriver driver([&](QDialog& dialog) {
    caption = dialog.windowTitle();
    QLabel* prompt = LabelShowing(dialog, "Please select folder:");
    QTreeView* tree = Tree(dialog);
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(tree, nullptr);
    // Maps the prompt's bottom edge and the tree's top edge into dialog coordinates, so the
    // prompt's bottom must not be below the tree's top.
    promptAboveTree = prompt->mapTo(&dialog, QPoint(0, prompt->height())).y() <=
                      tree->mapTo(&dialog, QPoint(0, 0)).y();
    selected = SelectedFolder(*tree);
    // A persistent index stays valid while the model inserts and sorts rows.
    const QPersistentModelIndex current = tree->currentIndex();
    expanded = tree->isExpanded(current);
    // Settled once its sibling folders and its own have been listed and sorted.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      // 61 rows is the 60 "a" folders plus "zz"; 1 row is "inner".
      return tree->model()->rowCount(current.parent()) == 61 && tree->model()->rowCount(current) == 1;
    }));
    // Lets events run for another 50 ms after the model settles, before the scroll position is
    // checked.
    QTest::qWait(50);
    inView = tree->viewport()->rect().contains(tree->visualRect(current));
    QPushButton* ok = Button(dialog, QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    okEnabled = ok->isEnabled();
    ok->click();
  });
  Find<QPushButton>("PushButton9")->click();
  // The prompt appears in a label, so the window title must be something else.
  EXPECT_NE(caption, "Please select folder:");
  EXPECT_TRUE(promptAboveTree);
  EXPECT_EQ(selected, start);
  EXPECT_TRUE(expanded);
  EXPECT_TRUE(inView);
  EXPECT_TRUE(okEnabled);
  // The text box gets the folder with a trailing slash, while LastFolderDot keeps it without one.
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), start + "/");
  EXPECT_EQ(Stored("LastFolderDot"), start);
  EXPECT_TRUE(driver.strayWindows.isEmpty());
}

TEST_F(FolderPickerTest, OkIsEnabledOnlyWhileAFolderIsSelected) {
  Store("LastFolderDot", Q(tree_.Folder("start")));
  const QString other = Q(tree_.Folder("other"));
  NewWindow(real);
  const QString before = Find<QLineEdit>("Text1")->text();
  bool enabledWithNone = true, openWithNone = false, enabledAgain = false;
  ModalDriver driver([&](QDialog& dialog) {
    QTreeView* tree = Tree(dialog);
    ASSERT_NE(tree, nullptr);
    QPushButton* ok = Button(dialog, QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    // With the selection cleared, Ok must be disabled and Return must leave the dialog open.
    tree->clearSelection();
    enabledWithNone = ok->isEnabled();
    QTest::keyClick(tree, Qt::Key_Return);  // with nothing selected Enter chooses nothing
    openWithNone = dialog.isVisible();
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    // Maps the other folder's path to its model index; making it current selects it and should
    // enable Ok again.
    tree->setCurrentIndex(model->index(other));
    enabledAgain = ok->isEnabled();
    ok->click();
  });
  Find<QPushButton>("PushButton9")->click();
  EXPECT_FALSE(enabledWithNone);
  EXPECT_TRUE(openWithNone);
  EXPECT_TRUE(enabledAgain);
  EXPECT_NE(Find<QLineEdit>("Text1")->text(), before);
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), other + "/");
}

TEST_F(FolderPickerTest, CancelChangesNothing) {
  Store("LastFolderDot", Q(tree_.Folder("start")));
  NewWindow(real);
  const QString before = Find<QLineEdit>("Text1")->text();
  // Cancelling must leave the text box, the stored start folder and the Text1 key exactly as they
  // were.
  ModalDriver driver([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
  Find<QPushButton>("PushButton9")->click();
  EXPECT_TRUE(driver.acted);
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), before);
  EXPECT_EQ(Stored("LastFolderDot"), Q(tree_.Path("start")));
  EXPECT_EQ(Stored("Text1"), "<absent>");
}

// Without a usable start folder the picker opens at the desktop folder, or the home
// folder on an account without one: a folder the user has, selected.
TEST_F(FolderPickerTest, AMissingStartFolderSelectsTheDesktopOrTheHomeFolder) {
  const std::string home = tree_.Folder("home");
  // Points the home folder at a temporary folder that has no Desktop yet.
  ScopedHome scopedHome(home);
  // Opens the picker at the given start and returns the selected folder; the callback only reads
  // the selection.
  const auto selectedAtStart = [&](const QString& start) {
    QString selected;
    ModalDriver driver([&](QDialog& dialog) {
      QTreeView* tree = Tree(dialog);
      ASSERT_NE(tree, nullptr);
      selected = SelectedFolder(*tree);
    });
    real.BrowseForFolder(nullptr, "Please select folder:", start);
    return selected;
  };
  // Both a start folder that does not exist and an empty start fall back to home. Once
  // home/Desktop exists, an empty start selects the desktop instead.
  EXPECT_EQ(selectedAtStart(Q(tree_.Path("gone"))), Q(home));
  EXPECT_EQ(selectedAtStart(""), Q(home));
  tree_.Folder("home/Desktop");
  EXPECT_EQ(selectedAtStart(""), Q(home + "/Desktop"));
}

}  // namespace
}  // namespace tessaline::testing
