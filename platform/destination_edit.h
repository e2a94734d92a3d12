#pragma once
// The text box of txtDestination. Files dropped from the file manager go to the
// event table as shell drags; dropped text is refused (typing still edits it).

#include <QLineEdit>
#include <functional>

#include "ui/events.h"

namespace vantreo {

class DestinationEdit : public QLineEdit {
  Q_OBJECT
 public:
  using DispatchFn = std::function<void(Event, EventArgs&)>;
  DestinationEdit(QWidget* parent, DispatchFn dispatch);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Offers the drag to the event table; true when it is accepted.
  bool OfferDrag(QDropEvent& event, Event fileEvent);

  DispatchFn dispatch_;
};

}  // namespace vantreo
