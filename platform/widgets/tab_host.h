#pragma once
// The tab control: a tab strip over three pages. The pages lie below the strip,
// but the controls on them keep coordinates relative to the whole tab control,
// as the layout gives them.

#include <QFrame>
#include <QTabBar>
#include <QWidget>
#include <array>

namespace vantreo {

class TabHost : public QWidget {
  Q_OBJECT
 public:
  explicit TabHost(QWidget* parent);

  QWidget* Page(int index) const { return pages_[index]; }
  QTabBar* Bar() const { return bar_; }
  int PageOffset() const { return bar_->sizeHint().height(); }
  void SelectPage(int index);
  // Places strip, pane and pages in the current size.
  void Layout();
  // Names the pages after their tabs for assistive tools, and the whole and
  // its pane after the selected one.
  void NameParts();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* bar_;
  QFrame* pane_;
  std::array<QWidget*, 3> pages_{};
};

}  // namespace vantreo
