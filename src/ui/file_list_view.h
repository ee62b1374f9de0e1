// ListView1, the file list: the queue of input files, one row per path, positions
// from 1. Rows are added only through AddPath, read by position, removed one at a
// time (double-click, Delete) or all at once, and reordered by dragging a row over
// the others, which exchanges the texts of the rows it passes.
//
// Drops: the list accepts drops; what a drag over it may drop and what a drop adds
// are decided by the handlers given with SetDropHandlers (the main window's
// ListView1_OLEDragOver and ListView1_OLEDragDrop).
#pragma once

#include <functional>

#include <QPersistentModelIndex>
#include <QString>
#include <QTreeView>

class QMimeData;

namespace tessaline {

class FileListModel;
class PointerState;

class FileListView : public QTreeView {
  Q_OBJECT
 public:
  explicit FileListView(QWidget* parent = nullptr);
  ~FileListView() override;

  // Adds the one column "XML File(s)", 7000 twips wide (done by the window's load step).
  void AddColumn();

  // Appends one row holding text exactly as given.
  void AddPath(const QString& text);
  // True when some row's text equals text exactly.
  bool ContainsPath(const QString& text) const;
  int RowCount() const;
  // The text of the row at position (1 to RowCount()).
  QString RowText(int position) const;
  // Removes the selected row; nothing while the window is busy or with no selection.
  void RemoveSelected();
  // Removes every row (the caller checks the busy state).
  void Clear();

  // The selected row's position, 0 when none is selected.
  int SelectedRow() const;
  void SelectRow(int position);

  // The window's pointer state: read as the busy sign, reset by moves over the list.
  void SetPointerState(PointerState* pointer);
  // The pointer image shown on the list while a row is being dragged.
  void SetDragPointerFile(const QString& path);
  // Where the cursor's screen height comes from (QCursor::pos() by default).
  void SetCursorScreenY(std::function<int()> source);
  // dragOver: whether the dragged data may be dropped; drop: adds what was dropped.
  void SetDropHandlers(std::function<bool(const QMimeData&)> dragOver,
                       std::function<void(const QMimeData&)> drop);

  // The list's own handlers, named after the events they handle. x and y are in
  // the pixels of the list's viewport.
  void ListView1_KeyDown(int key, Qt::KeyboardModifiers shift);
  void ListView1_DblClick();
  void ListView1_ItemClick(const QModelIndex& row);
  void ListView1_MouseDown();
  void ListView1_MouseMove(const QPoint& point);
  void ListView1_MouseUp();

  bool DragFlag() const { return dragFlag_; }
  // The position of the dragged row, 0 when there is none (or it was removed).
  int DraggedRow() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  bool IsBusy() const;
  void BringIntoView(int row);

  FileListModel* model_;
  PointerState* pointer_ = nullptr;
  QString dragPointerFile_;
  std::function<int()> cursorScreenY_;
  std::function<bool(const QMimeData&)> dragOver_;
  std::function<void(const QMimeData&)> drop_;
  bool dragFlag_ = false;
  QPersistentModelIndex draggedRow_;
};

}  // namespace tessaline
