#include "ui/file_list_view.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>

#include "ui/pointer_state.h"
#include "ui/twips.h"

namespace tessaline {

namespace {

const char kToolTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
    "of window to reveal full names.";

// Rows scroll when the cursor stands above or below these screen heights.
constexpr int kScrollUpBelowY = 305;
constexpr int kScrollDownAboveY = 364;

}  // namespace

// The rows' texts in a flat vector: appending one row is amortised constant time
// and tells the view about one inserted row only, so long lists fill quickly.
class FileListModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || caption_.isEmpty() ? 0 : 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return rows_[static_cast<size_t>(index.row())];
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return caption_;
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::ItemIsDropEnabled;
  }
  Qt::DropActions supportedDropActions() const override {
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  }

  void AddColumn(const QString& caption) {
    if (!caption_.isEmpty()) return;
    beginInsertColumns({}, 0, 0);
    caption_ = caption;
    endInsertColumns();
  }
  void Append(const QString& text) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back(text);
    endInsertRows();
  }
  bool Contains(const QString& text) const { return std::find(rows_.begin(), rows_.end(), text) != rows_.end(); }
  const QString& Text(int row) const { return rows_[static_cast<size_t>(row)]; }
  void SetText(int row, const QString& text) {
    rows_[static_cast<size_t>(row)] = text;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
  }
  void Remove(int row) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
  }
  void Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
  }

 private:
  QString caption_;
  std::vector<QString> rows_;
};

FileListView::FileListView(QWidget* parent)
    : QTreeView(parent), model_(new FileListModel(this)), cursorScreenY_([] { return QCursor::pos().y(); }) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setSectionsClickable(false);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  // Drops come in; rows never go out to other windows.
  setDragEnabled(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDropIndicatorShown(false);
  setToolTip(QString::fromLatin1(kToolTip));
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setAttribute(Qt::WA_NoMousePropagation);
  dragOver_ = [](const QMimeData& data) { return data.hasUrls(); };
}

FileListView::~FileListView() = default;

void FileListView::AddColumn() {
  model_->AddColumn(QStringLiteral("XML File(s)"));
  setColumnWidth(0, Px(7000));
}

void FileListView::AddPath(const QString& text) { model_->Append(text); }

bool FileListView::ContainsPath(const QString& text) const { return model_->Contains(text); }

int FileListView::RowCount() const { return model_->rowCount(); }

QString FileListView::RowText(int position) const {
  if (position < 1 || position > RowCount()) return {};
  return model_->Text(position - 1);
}

void FileListView::RemoveSelected() {
  if (IsBusy()) return;
  if (RowCount() == 0) return;
  const int selected = SelectedRow();
  if (selected == 0) return;
  model_->Remove(selected - 1);
}

void FileListView::Clear() { model_->Clear(); }

int FileListView::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? 0 : rows.front().row() + 1;
}

void FileListView::SelectRow(int position) {
  if (position < 1 || position > RowCount()) return;
  selectionModel()->setCurrentIndex(model_->index(position - 1, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileListView::SetPointerState(PointerState* pointer) { pointer_ = pointer; }

void FileListView::SetDragPointerFile(const QString& path) { dragPointerFile_ = path; }

void FileListView::SetCursorScreenY(std::function<int()> source) { cursorScreenY_ = std::move(source); }

void FileListView::SetDropHandlers(std::function<bool(const QMimeData&)> dragOver,
                                   std::function<void(const QMimeData&)> drop) {
  dragOver_ = std::move(dragOver);
  drop_ = std::move(drop);
}

int FileListView::DraggedRow() const { return draggedRow_.isValid() ? draggedRow_.row() + 1 : 0; }

bool FileListView::IsBusy() const { return pointer_ && pointer_->IsBusy(); }

void FileListView::ListView1_KeyDown(int key, Qt::KeyboardModifiers /*shift*/) {
  if (key == Qt::Key_Delete) RemoveSelected();
}

void FileListView::ListView1_DblClick() { RemoveSelected(); }

void FileListView::ListView1_MouseDown() { dragFlag_ = true; }

void FileListView::ListView1_ItemClick(const QModelIndex& /*row*/) {
  // A missing or unreadable drag.ico leaves the arrow; the row is recorded anyway.
  const QPixmap image(dragPointerFile_);
  viewport()->setCursor(image.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(image, 0, 0));
  const int selected = SelectedRow();
  draggedRow_ = selected ? QPersistentModelIndex(model_->index(selected - 1, 0)) : QPersistentModelIndex();
}

void FileListView::ListView1_MouseMove(const QPoint& point) {
  if (pointer_ && !pointer_->IsBusy()) pointer_->Set(Pointer::Default);
  if (!dragFlag_) return;
  const QModelIndex underPointer = indexAt(point);
  // A dragged row removed since its row click is gone: nothing is dragged then.
  if (!underPointer.isValid() || !draggedRow_.isValid()) return;
  const int from = draggedRow_.row();
  const int to = underPointer.row();
  if (model_->Text(from) == model_->Text(to)) return;

  const QString kept = model_->Text(from);
  model_->SetText(from, model_->Text(to));
  model_->SetText(to, kept);
  SelectRow(to + 1);
  draggedRow_ = QPersistentModelIndex(model_->index(to, 0));

  const int screenY = cursorScreenY_ ? cursorScreenY_() : QCursor::pos().y();
  if (screenY < kScrollUpBelowY) {
    if (to > 0) BringIntoView(to - 1);
  } else if (screenY > kScrollDownAboveY) {
    if (to + 1 < RowCount()) BringIntoView(to + 1);
  }
}

void FileListView::ListView1_MouseUp() {
  dragFlag_ = false;
  viewport()->setCursor(Qt::ArrowCursor);
}

void FileListView::BringIntoView(int row) { scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible); }

void FileListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    ListView1_KeyDown(event->key(), event->modifiers());
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void FileListView::mousePressEvent(QMouseEvent* event) {
  ListView1_MouseDown();
  QTreeView::mousePressEvent(event);  // selects the row under the pointer
  const QModelIndex row = indexAt(event->position().toPoint());
  if (row.isValid()) ListView1_ItemClick(row);
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
  ListView1_MouseMove(event->position().toPoint());
  // While a row is dragged the list's own press-and-move selection stays out of it.
  if (!dragFlag_) QTreeView::mouseMoveEvent(event);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeView::mouseReleaseEvent(event);
  ListView1_MouseUp();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  ListView1_DblClick();
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
  if (dragOver_ && event->mimeData() && dragOver_(*event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (dragOver_ && event->mimeData() && dragOver_(*event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void FileListView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()) return;
  event->acceptProposedAction();
  if (drop_) drop_(*event->mimeData());
}

bool FileListView::viewportEvent(QEvent* event) {
  // The list's own hint everywhere over it, rows included.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), toolTip(), this);
    return true;
  }
  return QTreeView::viewportEvent(event);
}

}  // namespace tessaline
