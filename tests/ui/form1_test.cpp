/*
 * Checks the main window as it is built: each control's parent, position, caption and font against
 * a table in twips, then the fixed window size and flags, the list's single column, the progress
 * bar's value and label, the white backgrounds and a saved screenshot. Each test opens a fresh
 * window through the fixture's NewWindow and finds controls by object name. The progress-label
 * test swaps in a recording style to see what is actually painted, and must put the bar's style
 * back before the recorder goes out of scope.
 */
#include "ui/form1.h"

#include <QFont>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>

#include "ui/progress_bar.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using Form1Test = UiTest;

// One row per control: its object name, the object name of the widget it must sit in, its geometry
// and the caption to compare, where a null Caption leaves the caption unchecked (the list, Text1
// and the bar).
struct LayoutRow {
  const char* Name;
  const char* Container;
  int Left, Top, Width, Height;  // twips
  const char* Caption;
  // PrintTo makes gtest print only the control's name when a parameter is reported, instead of a
  // byte dump of the struct.
  friend void PrintTo(const LayoutRow& row, std::ostream* out) { *out << row.Name; }
};

class Form1LayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(Form1LayoutTest, ControlStandsWhereTheLayoutPutsIt) {
  const LayoutRow& row = GetParam();
  NewWindow();
  // Find looks the control up by object name; the assertion stops the test before a null control
  // is dereferenced.
  QWidget* control = Find<QWidget>(row.Name);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->parentWidget()->objectName(), row.Container);
  // Twips become pixels at 15 per pixel, rounded: the list's 120, 120, 7800, 2540 gives 8, 8, 520
  // and 169 (2540 / 15 = 169.33).
  EXPECT_EQ(control->geometry(), QRect(qRound(row.Left / 15.0), qRound(row.Top / 15.0), qRound(row.Width / 15.0),
                                       qRound(row.Height / 15.0)));
  // Only buttons, frames and line edits have a caption read; any other kind leaves it empty, so a
  // row giving a caption for such a control fails.
  QString caption;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) caption = button->text();
  if (auto* frame = qobject_cast<QGroupBox*>(control)) caption = frame->title();
  if (auto* text = qobject_cast<QLineEdit*>(control)) caption = text->text();
  if (row.Caption) {
    EXPECT_EQ(caption, row.Caption);
  }
  const bool pushButton = qobject_cast<QPushButton*>(control) != nullptr;
  EXPECT_EQ(control->font().family(), "Arial");
  EXPECT_TRUE(control->font().bold());
  // Push buttons use 11.25 points and every other control 9, all in bold Arial.
  EXPECT_DOUBLE_EQ(control->font().pointSizeF(), pushButton ? 11.25 : 9.0);
}

// The last argument names each instance after its control, so each test name ends with, for
// instance, PushButton7.
INSTANTIATE_TEST_SUITE_P(
    EveryControl, Form1LayoutTest,
    ::testing::Values(LayoutRow{"ListView1", "Form1", 120, 120, 7800, 2540, nullptr},
                      LayoutRow{"PushButton1", "Form1", 120, 2750, 3840, 405, "Add XML File(s)"},
                      LayoutRow{"PushButton4", "Form1", 4080, 2750, 3840, 405, "Add All XML File(s) In Folder"},
                      LayoutRow{"PushButton6", "Form1", 120, 3260, 3840, 405, "Clear List"},
                      LayoutRow{"PushButton7", "Form1", 4080, 3260, 3840, 405, "Load Sample/Example Files"},
                      LayoutRow{"Frame2", "Form1", 120, 3720, 7800, 705, "Separate Tag and Data With..."},
                      LayoutRow{"Option1", "Frame2", 240, 300, 1140, 225, "Comma"},
                      LayoutRow{"Option2", "Frame2", 1485, 300, 1725, 225, "Comma-space"},
                      LayoutRow{"Option3", "Frame2", 3330, 300, 855, 225, "Space"},
                      LayoutRow{"Option4", "Frame2", 4500, 300, 780, 225, "Tab"},
                      LayoutRow{"Option5", "Frame2", 5520, 300, 825, 225, "Other:"},
                      LayoutRow{"Text2", "Frame2", 6360, 255, 1155, 330, "|"},
                      LayoutRow{"Frame1", "Form1", 120, 4490, 7800, 1065, "Tag and Data Option"},
                      LayoutRow{"Check1", "Frame1", 360, 300, 1455, 255, "Keep <tags>"},
                      LayoutRow{"Check2", "Frame1", 2280, 300, 2775, 255, "Keep data (between tags)"},
                      LayoutRow{"Check3", "Frame1", 5280, 300, 2280, 255, "Keep attributes"},
                      LayoutRow{"Check4", "Frame1", 360, 630, 1755, 255, "CSV quoting"},
                      LayoutRow{"Option8", "Frame1", 2280, 630, 2940, 255, "System code page results"},
                      LayoutRow{"Option9", "Frame1", 5280, 630, 2280, 255, "UTF-8 results"},
                      LayoutRow{"Frame3", "Form1", 120, 5610, 7800, 1815, "Save Option"},
                      LayoutRow{"Option6", "Frame3", 240, 300, 3615, 255, "Save results to this folder:"},
                      LayoutRow{"Frame4", "Frame3", 480, 510, 6840, 810, ""},
                      LayoutRow{"Text1", "Frame4", 240, 300, 5670, 345, nullptr},
                      LayoutRow{"PushButton9", "Frame4", 6000, 300, 600, 345, "..."},
                      LayoutRow{"Option7", "Frame3", 240, 1410, 3615, 255,
                                "Save results in folder of original file"},
                      LayoutRow{"PushButton2", "Form1", 120, 7550, 7800, 405, "Start Converting"},
                      LayoutRow{"ProgressBar1", "Form1", 120, 8070, 7800, 405, nullptr}),
    [](const ::testing::TestParamInfo<LayoutRow>& info) { return std::string(info.param.Name); });

TEST_F(Form1Test, WindowIsFixedSizeWithMinimizeButOnlyNoMaximize) {
  Form1& window = NewWindow();
  EXPECT_EQ(window.windowTitle(), "Tessaline");
  EXPECT_EQ(window.size(), QSize(536, 573));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(Form1Test, ArialIsAvailableThroughItsStandIn) {
  NewWindow();
  const QFontInfo used(Find<QWidget>("Option1")->font());
  EXPECT_TRUE(used.bold());
  // Liberation Sans stands in for Arial, with the same metrics.
  EXPECT_TRUE(used.family() == "Arial" || used.family() == "Liberation Sans") << used.family().toStdString();
}

TEST_F(Form1Test, ListHasOneColumnWithItsCaptionWidthAndHint) {
  NewWindow();
  FileListView* list = Window().ListView1();
  EXPECT_EQ(list->model()->columnCount(), 1);
  EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "XML File(s)");
  EXPECT_EQ(list->columnWidth(0), 467);
  EXPECT_EQ(list->toolTip(),
            "Drag and drop files here. Double-click item to remove it. Move | line to right and "
            "out of window to reveal full names.");
  EXPECT_EQ(list->RowCount(), 0);
}

TEST_F(Form1Test, ProgressBarRestsAtZeroWithItsText) {
  NewWindow();
  ProgressBar* bar = Window().ProgressBar1();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->text(), "Progress Bar");
  // 100 / 3 is 33.33…, and the bar shows 33: the fraction is not kept.
  Window().SetProgressValue(100.0 / 3);
  Window().SetProgressText("Processing: 100%p.xml");
  EXPECT_EQ(bar->value(), 33);
  // The "%p" in the name is not replaced by the percentage; text() returns the string exactly as
  // set.
  EXPECT_EQ(bar->text(), "Processing: 100%p.xml");  // shown as given
}

// Records the text the bar's label is drawn with, and the room it is drawn in.
class LabelRecorder final : public QProxyStyle {
 public:
  // Builds on the Fusion style, so the bar is drawn by Fusion while it is recorded, whatever the
  // platform's own style.
  LabelRecorder() : QProxyStyle(QStringLiteral("Fusion")) {}
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ProgressBarLabel) {
      text = static_cast<const QStyleOptionProgressBar*>(option)->text;
      room = option->rect.width();
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  // Mutable because drawControl is const; each label drawn overwrites the last, so the fields hold
  // the most recent paint.
  mutable QString text;
  mutable int room = 0;
};

// A long name is drawn on one line that fits the bar, "Processing:" and both ends of
// the name showing; a short text is drawn whole.
TEST_F(Form1Test, ProgressTextKeepsToOneLineWithTheMiddleOfALongNameElided) {
  Form1& window = NewWindow();
  ProgressBar* bar = window.ProgressBar1();
  // 19 + 17 × 10 + 9 = 198 characters, far wider than the bar can show, which the next assertion
  // guards.
  const QString name = "/home/user/exports/" + QString("quarterly-ledger-").repeated(10) + "final.xml";
  ASSERT_GT(name.size(), 180);
  LabelRecorder recorder;
  // The bar only points at the local recorder, so it has to be reset before the recorder is
  // destroyed.
  bar->setStyle(&recorder);
  const struct {
    QString given;
    bool whole;
  } cases[] = {{"Processing: " + name, false}, {"Processing: orders.xml", true}};
  for (const auto& c : cases) {
    window.SetProgressText(c.given);
    // grab() paints the bar off screen, which runs drawControl and fills the recorder.
    bar->grab();
    EXPECT_EQ(bar->text(), c.given);
    const QFontMetrics metrics(bar->font());
    // The drawn label must fit the room the style gives it, measured with the bar's own font.
    EXPECT_LE(metrics.horizontalAdvance(recorder.text), recorder.room) << recorder.text.toStdString();
    EXPECT_FALSE(recorder.text.contains('\n'));
    if (c.whole) {
      EXPECT_EQ(recorder.text, c.given);
    } else {
      EXPECT_TRUE(recorder.text.startsWith("Processing: /home/")) << recorder.text.toStdString();
      EXPECT_TRUE(recorder.text.endsWith("ledger-final.xml")) << recorder.text.toStdString();
      // U+2026 is the ellipsis that eliding puts where the middle of the name was cut out.
      EXPECT_TRUE(recorder.text.contains(QChar(0x2026))) << recorder.text.toStdString();
    }
  }
  // Puts the bar back on the application style before the recorder goes out of scope.
  bar->setStyle(nullptr);
}

// Without the skin file the listed containers and option controls paint white; autoFillBackground
// is needed for the palette colour to be painted at all.
TEST_F(Form1Test, WindowAndOptionControlsAreWhiteWithoutTheSkinFile) {
  NewWindow();
  for (const char* name :
       {"Form1", "Frame1", "Frame2", "Frame3", "Frame4", "Option1", "Option7", "Check1", "Check2"}) {
    // Form1 is the window itself, so it is taken from the fixture rather than looked up by name.
    QWidget* widget = QString(name) == "Form1" ? &Window() : Find<QWidget>(name);
    EXPECT_EQ(widget->palette().color(widget->backgroundRole()), QColor(Qt::white)) << name;
    EXPECT_TRUE(widget->autoFillBackground()) << name;
  }
}

// Two rows are added so the picture shows a filled list; the grab must match the fixed 536 × 573
// size.
TEST_F(Form1Test, ScreenshotOfTheWindow) {
  Form1& window = NewWindow();
  window.ListView1()->AddPath("/home/user/data/orders-2021.xml");
  window.ListView1()->AddPath("/home/user/data/customers.xml");
  window.show();
  const QPixmap shot = window.grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(536, 573));
  // The image is written into the build folder, and a failed save is reported with its path.
  const QString path = QStringLiteral(TESSALINE_BUILD_DIR) + "/tessaline-window.png";
  EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
}

}  // namespace
}  // namespace tessaline::testing
