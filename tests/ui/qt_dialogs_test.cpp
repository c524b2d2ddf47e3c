// The real boxes and file dialog (not the recorded ones): what they show, and what they give
// back. A timer answers each one as soon as it is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "common_dialog.h"
#include "message_boxes.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// Runs answer on the next modal window to open, then stops looking.
void AnswerNextModal(std::function<void(QWidget&)> answer) {
  // Has to be called before the box or dialog is opened, because that call does not return until
  // the dialog is closed. The timer goes on firing inside the dialog's own event loop, and that is
  // where the answer runs, so the locals it refers to are still alive.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before the answer runs, since the answer may process events and a further tick
      // would answer twice. The timer is deleted later because this code runs from its own signal.
      poll->stop();
      poll->deleteLater();
      answer(*modal);
    }
  });
  poll->start(5);
}

TEST(QtDialogs, MessageBoxesShowTextTitleAndIconWithOneOkButton) {
  struct Case {
    MessageIcon icon;
    QMessageBox::Icon shown;
  } const cases[] = {{MessageIcon::None, QMessageBox::NoIcon},
                     {MessageIcon::Error, QMessageBox::Critical}};
  for (const Case& c : cases) {
    QString text, title;
    // Starts at an icon that neither case expects, so a value that was never read cannot pass.
    QMessageBox::Icon icon = QMessageBox::Question;
    int buttons = 0;
    AnswerNextModal([&](QWidget& modal) {
      // A cast to a reference throws if the modal window is of another type, so an unexpected
      // window is not taken for the box.
      auto& box = dynamic_cast<QMessageBox&>(modal);
      text = box.text();
      title = box.windowTitle();
      icon = box.icon();
      buttons = static_cast<int>(box.buttons().size());
      box.button(QMessageBox::Ok)->click();
    });
    QtMessageBoxes().Show(nullptr, QStringLiteral("Done!"), QStringLiteral("QELV7DBParser"),
                          c.icon);
    EXPECT_EQ(text, "Done!");
    EXPECT_EQ(title, "QELV7DBParser");
    EXPECT_EQ(icon, c.shown);
    EXPECT_EQ(buttons, 1);
  }
}

TEST(QtDialogs, TheOpenFormTakesANameThatDoesNotExist) {
  TempDir dir;
  const QString missing = QString::fromStdString((dir.Path() / "not-yet.sds").string());
  // Both modes start at values other than the expected ones, so the checks below hold only if the
  // dialog was really read.
  QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
  QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
  QStringList filters;
  AnswerNextModal([&](QWidget& modal) {
    auto& dialog = dynamic_cast<QFileDialog&>(modal);
    mode = dialog.acceptMode();
    fileMode = dialog.fileMode();
    filters = dialog.nameFilters();
    dialog.selectFile(missing);
    // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs, with its check of the name. In AnyFile mode that check
    // lets a missing file through; ExistingFile would refuse it.
    static_cast<QDialog&>(dialog).accept();  // as the Open or Save button does
  });
  const std::optional<FileDialogChoice> chosen = QtFileDialogRunner().Run(
      nullptr, {FileDialogRequest::Form::Open, {"QEL DB (*.sds)", "All Files (*)"}, {}, {}});
  EXPECT_EQ(mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(fileMode, QFileDialog::AnyFile);
  EXPECT_EQ(filters, QStringList({"QEL DB (*.sds)", "All Files (*)"}));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->fileName, QDir::toNativeSeparators(missing));
}

TEST(QtDialogs, TheSaveFormOpensOnTheLastNameAndReplacesWithoutAQuestion) {
  TempDir dir;
  const auto existing = dir.Write("players.xls", "old");
  const QString last = QString::fromStdString(existing.string());
  QString suffix, shownName;
  bool asksFirst = true;
  AnswerNextModal([&](QWidget& modal) {
    auto& dialog = dynamic_cast<QFileDialog&>(modal);
    suffix = dialog.defaultSuffix();
    asksFirst = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    // This is the object name of the edit field in Qt's own file dialog, so the lookup works only
    // when that one is used and not the platform's. The field shows the name without its folder.
    shownName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    static_cast<QDialog&>(dialog).accept();  // as the Open or Save button does
  });
  const std::optional<FileDialogChoice> chosen = QtFileDialogRunner().Run(
      nullptr, {FileDialogRequest::Form::Save, {"Tab Delimited Excel File (*.xls)"}, "xls", last});
  EXPECT_EQ(suffix, "xls");
  EXPECT_FALSE(asksFirst);
  EXPECT_EQ(shownName, "players.xls");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->fileName, QDir::toNativeSeparators(last));
}

// A name typed without an extension gets the extension of the filter chosen in the dialog, and
// the choice names that filter.
TEST(QtDialogs, TheChosenFilterGivesItsExtensionAndIsReported) {
  const QStringList filters = {"Tab Delimited Excel File (*.xls)", "Excel Workbook (*.xlsx)"};
  // Both rounds pass xls as the default suffix, so the .xlsx of the second round can come only
  // from the filter that was picked.
  for (int filter = 0; filter < 2; ++filter) {
    SCOPED_TRACE(filter);
    TempDir dir;
    const QString typed = QString::fromStdString((dir.Path() / "players").string());
    AnswerNextModal([&](QWidget& modal) {
      auto& dialog = dynamic_cast<QFileDialog&>(modal);
      auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      // Setting the index from code does not send activated or textActivated, and the dialog would
      // not learn of the choice; they are sent by hand below.
      types->setCurrentIndex(filter);
      // The signals the user's choice in the list sends.
      emit types->activated(filter);
      emit types->textActivated(types->itemText(filter));
      dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
      static_cast<QDialog&>(dialog).accept();
    });
    const std::optional<FileDialogChoice> chosen =
        QtFileDialogRunner().Run(nullptr, {FileDialogRequest::Form::Save, filters, "xls", {}});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileName.toStdString(),
              QDir::toNativeSeparators(typed + (filter == 0 ? ".xls" : ".xlsx")).toStdString());
    EXPECT_EQ(chosen->filter, filter);
  }
}

TEST(QtDialogs, CancelGivesNothing) {
  // Rejecting must come back as an empty optional, not as a choice with an empty name.
  AnswerNextModal([](QWidget& modal) { dynamic_cast<QFileDialog&>(modal).reject(); });
  EXPECT_FALSE(QtFileDialogRunner().Run(nullptr, {}));
}

// The input alternates description and pattern, parted by bars. A pattern already named in the
// description is not added again, several patterns are parted by spaces instead of semicolons, and
// *.* becomes *, since Qt would otherwise ask for a dot in the name. An empty list gives no
// filters.
TEST(QtDialogs, FilterListsBecomeQtNameFilters) {
  struct Case {
    const char* list;
    QStringList filters;
  } const cases[] = {
      {"QEL DB (*.sds)|*.sds|All Files (*.*)|*.*", {"QEL DB (*.sds)", "All Files (*)"}},
      {"Tab Delimited Excel File (*.xls)|*.xls", {"Tab Delimited Excel File (*.xls)"}},
      // Several patterns, and a description that does not list them.
      {"Databases|*.sds;*.bak", {"Databases (*.sds *.bak)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QtNameFilters(c.list), c.filters) << c.list;
}

}  // namespace
}  // namespace qel::test
