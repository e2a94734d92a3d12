#include "platform/file_drag.h"

#include <QMimeData>
#include <QUrl>

namespace vantreo {

DragData FileDragData(const QMimeData& mime) {
  DragData data;
  for (const QUrl& url : mime.urls()) {
    if (!url.isLocalFile()) continue;
    QString path = url.toLocalFile();
    // File managers name a folder without its trailing "/"; some URL lists
    // carry one.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    data.files.push_back(path.toStdString());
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
