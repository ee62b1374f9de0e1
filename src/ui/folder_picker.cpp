#include "ui/folder_picker.h"

#include <memory>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/desktop_folder.h"

namespace tessaline {

FolderPicker::FolderPicker(QWidget* owner, const QString& prompt, const QString& startFolder)
    : QDialog(owner) {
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
  connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FolderPicker::UpdateOkButton);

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
  // Its sibling folders arrive a little later and push it down: bring it back into
  // view once they are there.
  const QPersistentModelIndex selected(index);
  const QString parent = model_->filePath(index.parent());
  auto loaded = std::make_shared<QMetaObject::Connection>();
  *loaded = connect(model_, &QFileSystemModel::directoryLoaded, tree_,
                    [this, selected, parent, loaded](const QString& path) {
                      if (path != parent) return;
                      if (selected.isValid()) tree_->scrollTo(selected);
                      disconnect(*loaded);
                    });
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
