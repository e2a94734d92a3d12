#pragma once
// A label that is one link: reached by Tab, opened by Enter or a click. Its
// background is filled behind the text only, so that it can sit on a frame's
// edge as the frame's own title does.

#include <QLabel>

namespace vantreo {

class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent);

  // Shows the caption as the link's text.
  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }

 signals:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace vantreo
