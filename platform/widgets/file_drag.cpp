#include "platform/widgets/file_drag.h"

#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <string>
#include <utility>

#include "ui/queue/queue_view.h"

namespace vantreo {

DragData FileDragData(const QMimeData& mime) {
  DragData data;
  for (const QUrl& url : mime.urls()) {
    if (!url.isLocalFile()) continue;
    // The path's own bytes, whatever their encoding: decoded from the
    // percent-encoded form, never through text (a name that is no UTF-8 would
    // come out as another file's name).
    std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    if (const QString host = url.host(); !host.isEmpty() && host != QLatin1String("localhost")) path = "//" + host.toStdString() + path;
    // File managers name a folder without its trailing "/"; some URL lists
    // carry one.
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    data.files.push_back(std::move(path));
  }
  data.hasFiles = !data.files.empty();
  return data;
}

bool OfferFileDrag(QDropEvent& event, QObject* receiver, const FilesDropped* dropped) {
  DragData data = FileDragData(*event.mimeData());
  if (AcceptFileDrag(data) != DropEffect::Copy) return false;
  event.setDropAction(Qt::CopyAction);
  if (dropped)
    QMetaObject::invokeMethod(
        receiver, [handOn = *dropped, files = std::move(data.files)] { handOn(files); }, Qt::QueuedConnection);
  return true;
}

}  // namespace vantreo
