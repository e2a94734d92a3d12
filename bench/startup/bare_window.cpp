// The yardstick for start-up under a window manager: the smallest Qt window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.show();
  return app.exec();
}
