#pragma once
// The text box of txtDestination. Files dropped from the file manager are
// handed on as a file list; dropped text is refused (typing still edits it).

#include <QLineEdit>
#include <functional>

#include "platform/widgets/file_drag.h"

namespace vantreo {

class DestinationEdit : public QLineEdit {
  Q_OBJECT
 public:
  DestinationEdit(QWidget* parent, FilesDropped dropped);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  FilesDropped dropped_;
};

}  // namespace vantreo
