#include "platform/file_drag.h"

#include <QMimeData>
#include <QUrl>

#include <string>
#include <utility>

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

bool OfferFileDrag(QDropEvent& event, Event fileEvent, const std::function<void(Event, EventArgs&)>& dispatch) {
  const DragData data = FileDragData(*event.mimeData());
  EventArgs args;
  args.data = &data;
  dispatch(fileEvent, args);
  if (args.effect != DropEffect::Copy) return false;
  event.setDropAction(Qt::CopyAction);
  return true;
}

}  // namespace vantreo
