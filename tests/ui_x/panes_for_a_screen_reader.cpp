// A report pane beside a QPlainTextEdit holding the same text, each with its caret at the same
// place, for a screen reader to read over the accessibility bus. It lives until a minute has
// passed or its standard input closes.
#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "report_pane.h"
#include "report_pane_accessible.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("panes_for_a_screen_reader"));
  qel::ReportPaneAccessible::Install();

  const QString text = QStringLiteral("Players: 2\r\nAnna Kowalska\tpilot\nlast line, no break");
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* pane = new qel::ReportPane(text);
  pane->setAccessibleName(QStringLiteral("Player Info"));
  auto* oracle = new QPlainTextEdit;
  oracle->setPlainText(text);
  oracle->setAccessibleName(QStringLiteral("Oracle"));
  layout->addWidget(pane);
  layout->addWidget(oracle);
  pane->setCursorPosition(14);
  QTextCursor caret = oracle->textCursor();
  caret.setPosition(14);
  oracle->setTextCursor(caret);
  window.resize(640, 240);
  window.show();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char byte = 0;
    if (read(STDIN_FILENO, &byte, 1) <= 0) QApplication::quit();
  });
  QTimer::singleShot(60000, &app, &QApplication::quit);
  return QApplication::exec();
}
