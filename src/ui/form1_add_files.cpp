// The ways of adding files to the list: the Open dialog, the folder scan, the
// sample files and drops. Each ends in ListView1()->AddPath.
#include <QMimeData>

#include "filelist/file_list_view.h"
#include "ui/form1.h"

namespace tessaline {

// "Add XML File(s)": the Open dialog (DialogSeam().OpenFiles).
void Form1::PushButton1_Click() {}

// "Add All XML File(s) In Folder": the folder scan.
void Form1::PushButton4_Click() {}

// "Load Sample/Example Files".
void Form1::PushButton7_Click() {}

// A drag over the list: only data that carries files may be dropped.
bool Form1::ListView1_OLEDragOver(const QMimeData& data) { return data.hasUrls(); }

// A drop on the list.
void Form1::ListView1_OLEDragDrop(const QMimeData& /*data*/) {}

}  // namespace tessaline
