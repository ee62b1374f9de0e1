#include "ui/folder_picker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/desktop_folder.h"

namespace tessaline {

FolderPicker::FolderPicker(QWidget* owner, const QString& prompt, const QString& startFolder) : QDialog(owner) {
  setObjectName(QStringLiteral("FolderPicker"));
  setWindowTitle(QStringLiteral("Browse For Folder"));

  auto* label = new QLabel(prompt, this);
  label->setObjectName(QStringLiteral("Prompt"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);

  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  model_->setRootPath(QDir::rootPath());

  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("FolderTree"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &FolderPicker::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FolderPicker::reject);
  connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FolderPicker::UpdateOkButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(tree_, 1);
  layout->addWidget(buttons);
  resize(360, 420);

  QString start = startFolder;
  if (start.isEmpty() || !QFileInfo(start).isDir()) start = GetDesktopFolder();
  Select(start);
  UpdateOkButton();
}

void FolderPicker::Select(const QString& folder) {
  const QModelIndex index = model_->index(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  if (!index.isValid()) return;
  tree_->setCurrentIndex(index);
  tree_->expand(index);
  tree_->scrollTo(index);
  // The folders around it arrive and are sorted a moment later, which moves it: keep
  // bringing it back into view as they do, until the user moves about in the tree.
  const QPersistentModelIndex selected(index);
  const auto keepInView = [this, selected] {
    if (selected.isValid()) tree_->scrollTo(selected);
  };
  keepInView_ = {connect(model_, &QFileSystemModel::directoryLoaded, this, keepInView),
                 connect(model_, &QFileSystemModel::layoutChanged, this, keepInView)};
  const auto stop = [this] { StopKeepingInView(); };
  keepInView_ << connect(tree_, &QTreeView::expanded, this, stop)
              << connect(tree_, &QTreeView::collapsed, this, stop)
              << connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, stop)
              << connect(tree_->verticalScrollBar(), &QScrollBar::actionTriggered, this, stop);
}

void FolderPicker::StopKeepingInView() {
  for (const QMetaObject::Connection& connection : std::as_const(keepInView_)) disconnect(connection);
  keepInView_.clear();
}

QString FolderPicker::SelectedFolder() const {
  const QModelIndexList selected = tree_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return QString();
  return model_->filePath(selected.front());
}

void FolderPicker::accept() {
  if (SelectedFolder().isEmpty()) return;
  QDialog::accept();
}

void FolderPicker::UpdateOkButton() { ok_->setEnabled(!SelectedFolder().isEmpty()); }

}  // namespace tessaline
