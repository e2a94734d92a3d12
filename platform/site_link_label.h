#pragma once
// A label that opens a page of the project site, as a link does on the
// desktop: Tab reaches it, a click on its text, Enter or Space presses it, and
// assistive tools see a link with a press action, named by its text. Its
// looks (underline, link colour, pointing hand) come from the window's model
// like any label's.

#include <QLabel>

namespace vantreo {

class SiteLinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit SiteLinkLabel(QWidget* parent);

 signals:
  void clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the text is drawn: the part of the label that is the link.
  QRect TextRect() const;
};

}  // namespace vantreo
