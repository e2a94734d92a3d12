/*
 * Shows one of three pages at a time under a tab strip. A click on the strip and a direct call
 * both end in SelectPage, which keeps the strip, the visible page and the accessible names in
 * step.
 */
#include "platform/widgets/tab_host.h"

#include "platform/widgets/widget_looks.h"

namespace vantreo {

TabHost::TabHost(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)), pane_(new QFrame(this)) {
  for (int i = 0; i < 3; ++i) bar_->addTab(QString());
  bar_->setExpanding(false);
  bar_->setDrawBase(false);
  pane_->setFrameShape(QFrame::StyledPanel);
  for (int i = 0; i < 3; ++i) {
    pages_[i] = new QWidget(this);
    pages_[i]->setObjectName(QStringLiteral("tabMainPage%1").arg(i));
  }
  // Connected once the pages exist, since adding the first tab already emits currentChanged.
  connect(bar_, &QTabBar::currentChanged, this, &TabHost::SelectPage);
  SelectPage(0);
}

void TabHost::SelectPage(int index) {
  // This emits currentChanged and so enters SelectPage again; the inner call finds the index equal
  // and goes no deeper.
  if (bar_->currentIndex() != index) bar_->setCurrentIndex(index);
  for (int i = 0; i < 3; ++i) pages_[i]->setVisible(i == index);
  NameParts();
}

void TabHost::NameParts() {
  for (int i = 0; i < 3; ++i) SetAccessibleName(pages_[i], bar_->tabText(i));
  const QString selected = bar_->tabText(bar_->currentIndex());
  SetAccessibleName(this, selected);
  SetAccessibleName(pane_, selected);
}

void TabHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TabHost::Layout() {
  const int offset = PageOffset();
  bar_->setGeometry(0, 0, width(), offset);
  pane_->setGeometry(0, offset - 1, width(), height() - offset + 1);
  for (QWidget* page : pages_) page->setGeometry(0, offset, width(), height() - offset);
}

}  // namespace vantreo
