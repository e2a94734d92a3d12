#pragma once
// A label that is one link, as a link is on the desktop: Tab reaches it, a
// click on its text, Enter or Space presses it, and assistive tools see a
// link with a press action, named by its text. Its looks (underline, link
// colour, pointing hand) are given where the window builds it.

#include <QLabel>

namespace vantreo {

class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent);

  // The label's background is filled behind its text, so that a link can sit
  // on a frame's edge as the frame's own title does.
  void FillBehindText() { fillBehindText_ = true; }

 signals:
  void clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the text is drawn: the part of the label that is the link.
  QRect TextRect() const;

  bool fillBehindText_ = false;
};

}  // namespace vantreo
