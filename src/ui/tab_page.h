// A page of the tab container holding one pane placed in the container's own coordinates, as
// the window's design measures them (the tab row included), whatever height the row has.
#pragma once

#include <QRect>
#include <QWidget>

class QTabWidget;

namespace qel {

class TabPage : public QWidget {
 public:
  TabPage(QTabWidget& container, QWidget& pane, QRect paneInContainer);

 protected:
  // The pane follows the page stack inside the container, for hidden pages as well.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  QTabWidget& container_;
  QWidget& pane_;
  QRect paneInContainer_;
};

}  // namespace qel
