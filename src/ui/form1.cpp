#include "ui/form1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "ui/dialogs.h"
#include "ui/enter_key.h"
#include "ui/file_list_view.h"
#include "ui/frame.h"
#include "ui/program_files.h"
#include "ui/progress_bar.h"
#include "ui/twips.h"

// Resources of a static library are registered by hand, outside any namespace.
static void InitTessalineResources() { Q_INIT_RESOURCE(tessaline); }

namespace tessaline {

namespace {

// Places a control at its layout position, given in twips within its container.
template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QLatin1String(name));
  control->setGeometry(Px(left), Px(top), Px(width), Px(height));
  return control;
}

QFont CaptionFont(double pointSize) {
  // Arial, or Liberation Sans (made with Arial's metrics) where the system has no
  // Arial and doesn't stand one in itself: wine has none, and fontconfig may not.
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  font.setPointSizeF(pointSize);
  font.setBold(true);
  return font;
}

void SetWhiteBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(widget->backgroundRole(), Qt::white);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QPushButton* Button(QWidget* container, const char* name, const char* caption, int left, int top, int width,
                    int height) {
  auto* button = Place(new QPushButton(QString::fromLatin1(caption), container), name, left, top, width, height);
  button->setFont(CaptionFont(11.25));
  return button;
}

// A captioned frame, option button or check box at its layout position, white.
template <class Control>
Control* OnWhite(QWidget* container, const char* name, const char* caption, int left, int top, int width,
                 int height) {
  auto* control = Place(new Control(QString::fromLatin1(caption), container), name, left, top, width, height);
  SetWhiteBackground(control);
  return control;
}

// Movements over watched reach filter, the window's pointer rules.
void WatchMovements(QWidget* watched, QObject* filter) {
  watched->setMouseTracking(true);
  watched->installEventFilter(filter);
}

}  // namespace

Form1::Form1(Dialogs& dialogs, const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      programFolder_(programFolder.isEmpty()
                         ? LocateProgramFiles(QCoreApplication::applicationDirPath(),
                                              InstalledDataFolder(QCoreApplication::applicationDirPath()))
                         : programFolder),
      pointer_(this) {
  InitTessalineResources();
  setObjectName(QStringLiteral("Form1"));
  BuildLayout();
  ConnectHandlers();
  // Centred before start-up, so that a box it shows stands over the window to come.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  Form_Load();
}

Form1::~Form1() = default;

void Form1::BuildLayout() {
  setFixedSize(Px(8040), Px(8595));
  setFont(CaptionFont(9));
  SetWhiteBackground(this);
  setMouseTracking(true);

  listView1_ = Place(new FileListView(this), "ListView1", 120, 120, 7800, 2540);
  listView1_->SetPointerState(&pointer_);
  listView1_->SetDragPointerFile(programFolder_ + QStringLiteral("/drag.ico"));
  listView1_->SetDropHandlers([this](const QMimeData& data) { return ListView1_OLEDragOver(data); },
                              [this](const QMimeData& data) { ListView1_OLEDragDrop(data); });

  pushButton1_ = Button(this, "PushButton1", "Add XML File(s)", 120, 2750, 3840, 405);
  pushButton4_ = Button(this, "PushButton4", "Add All XML File(s) In Folder", 4080, 2750, 3840, 405);
  pushButton6_ = Button(this, "PushButton6", "Clear List", 120, 3260, 3840, 405);
  pushButton7_ = Button(this, "PushButton7", "Load Sample/Example Files", 4080, 3260, 3840, 405);

  frame2_ = OnWhite<Frame>(this, "Frame2", "Separate Tag and Data With...", 120, 3720, 7800, 705);
  option1_ = OnWhite<QRadioButton>(frame2_, "Option1", "Comma", 240, 300, 1140, 225);
  option2_ = OnWhite<QRadioButton>(frame2_, "Option2", "Comma-space", 1485, 300, 1725, 225);
  option3_ = OnWhite<QRadioButton>(frame2_, "Option3", "Space", 3330, 300, 855, 225);
  option4_ = OnWhite<QRadioButton>(frame2_, "Option4", "Tab", 4500, 300, 780, 225);
  option5_ = OnWhite<QRadioButton>(frame2_, "Option5", "Other:", 5520, 300, 825, 225);
  text2_ = Place(new QLineEdit(QStringLiteral("|"), frame2_), "Text2", 6360, 255, 1155, 330);
  option1_->setChecked(true);

  // The frame's second row holds what the results are written as; everything below it
  // stands one row lower.
  frame1_ = OnWhite<Frame>(this, "Frame1", "Tag and Data Option", 120, 4490, 7800, 1065);
  check1_ = OnWhite<QCheckBox>(frame1_, "Check1", "Keep <tags>", 360, 300, 1455, 255);
  check2_ = OnWhite<QCheckBox>(frame1_, "Check2", "Keep data (between tags)", 2280, 300, 2775, 255);
  check3_ = OnWhite<QCheckBox>(frame1_, "Check3", "Keep attributes", 5280, 300, 2280, 255);
  check4_ = OnWhite<QCheckBox>(frame1_, "Check4", "CSV quoting", 360, 630, 1755, 255);
  option8_ = OnWhite<QRadioButton>(frame1_, "Option8", "System code page results", 2280, 630, 2940, 255);
  option9_ = OnWhite<QRadioButton>(frame1_, "Option9", "UTF-8 results", 5280, 630, 2280, 255);
  option8_->setChecked(true);

  frame3_ = OnWhite<Frame>(this, "Frame3", "Save Option", 120, 5610, 7800, 1815);
  option6_ = OnWhite<QRadioButton>(frame3_, "Option6", "Save results to this folder:", 240, 300, 3615, 255);
  frame4_ = OnWhite<Frame>(frame3_, "Frame4", "", 480, 510, 6840, 810);
  text1_ = Place(new QLineEdit(frame4_), "Text1", 240, 300, 5670, 345);
  pushButton9_ = Button(frame4_, "PushButton9", "...", 6000, 300, 600, 345);
  option7_ =
      OnWhite<QRadioButton>(frame3_, "Option7", "Save results in folder of original file", 240, 1410, 3615, 255);
  option6_->setChecked(true);

  pushButton2_ = Button(this, "PushButton2", "Start Converting", 120, 7550, 7800, 405);
  progressBar1_ = Place(new ProgressBar(this), "ProgressBar1", 120, 8070, 7800, 405);
  progressBar1_->SetText(QStringLiteral("Progress Bar"));
  progressBar1_->SetValue(0);

  const std::initializer_list<QPushButton*> pushButtons{pushButton1_, pushButton2_, pushButton4_,
                                                        pushButton6_, pushButton7_, pushButton9_};
  // Pointer rules: the window background, the frames and the push buttons watch
  // every movement over them; no other control hands its movements on.
  for (QWidget* watched : {frame1_, frame2_, frame3_, frame4_}) WatchMovements(watched, this);
  for (QWidget* watched : pushButtons) WatchMovements(watched, this);
  auto* enterKey = new EnterPressesFocusedButton(this);
  for (QPushButton* pushButton : pushButtons) enterKey->Watch(pushButton);
  for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_NoMousePropagation);
  text2_->installEventFilter(this);
}

void Form1::ConnectHandlers() {
  connect(pushButton1_, &QPushButton::clicked, this, &Form1::PushButton1_Click);
  connect(pushButton2_, &QPushButton::clicked, this, &Form1::PushButton2_Click);
  connect(pushButton4_, &QPushButton::clicked, this, &Form1::PushButton4_Click);
  connect(pushButton6_, &QPushButton::clicked, this, &Form1::PushButton6_Click);
  connect(pushButton7_, &QPushButton::clicked, this, &Form1::PushButton7_Click);
  connect(pushButton9_, &QPushButton::clicked, this, &Form1::PushButton9_Click);
  for (QRadioButton* separator : {option1_, option2_, option3_, option4_, option5_}) {
    connect(separator, &QRadioButton::clicked, this, &Form1::SeparatorOption_Click);
  }
  connect(option6_, &QRadioButton::clicked, this, &Form1::SaveOption_Click);
  connect(option7_, &QRadioButton::clicked, this, &Form1::SaveOption_Click);
  connect(check1_, &QCheckBox::clicked, this, &Form1::Check1_Click);
  connect(check2_, &QCheckBox::clicked, this, &Form1::Check2_Click);
  connect(check3_, &QCheckBox::clicked, this, &Form1::Check3_Click);
  connect(check4_, &QCheckBox::clicked, this, &Form1::Check4_Click);
  connect(option8_, &QRadioButton::clicked, this, &Form1::EncodingOption_Click);
  connect(option9_, &QRadioButton::clicked, this, &Form1::EncodingOption_Click);
  connect(text1_, &QLineEdit::textChanged, this, &Form1::Text1_Change);
  connect(text2_, &QLineEdit::textChanged, this, &Form1::Text2_Change);
}

void Form1::SetProgressValue(double value) { progressBar1_->SetValue(value); }

void Form1::SetProgressText(const QString& text) { progressBar1_->SetText(text); }

ErrorTrap Form1::Trap(const QString& procedure) {
  return ErrorTrap(dialogs_, this, LocationTag(QStringLiteral("Form1"), procedure));
}

}  // namespace tessaline
