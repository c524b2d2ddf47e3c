// frmMain::OutputCSV: the roster of the last full parse saved as a tab-delimited file or as a
// workbook.
#include <QLabel>
#include <QTimer>

#include "frm_main.h"
#include "player_export.h"

namespace qel {

namespace {
// The workbook's place in the save dialog's list of filters.
constexpr int kWorkbookFilter = 1;
}  // namespace

void frmMain::OutputCSV() {
  // The tab-delimited file stays first and the default; the chosen filter picks the format.
  diaDialog.SetFilter("Tab Delimited Excel File (*.xls)|*.xls|Excel Workbook (*.xlsx)|*.xlsx");
  diaDialog.SetDefaultExt(QStringLiteral("xls"));
  const std::optional<QString> name = diaDialog.ShowSave(this);
  if (!name) return;
  // Written whole or not at all; an existing file of that name is replaced without a question.
  const std::string path = name->toStdString();  // UTF-8, as every path inside
  const ExportFormat format = diaDialog.ChosenFilter() == kWorkbookFilter
                                  ? ExportFormat::kWorkbook
                                  : ExportFormat::kTabSeparated;
  // A roster of a million accounts takes a while to write: the window goes on meanwhile.
  const bool completed = RunPass(
      [&] {
        WritePlayerExport(*services_.fileSystem, colPlayers, path, global_.InputFileName(),
                          OutputOptions(), format);
      },
      &path);
  if (!completed) return;
  staStatusPanel1_->setText(QStringLiteral("Status: Output to XLS Complete"));
  // The panel's new text is the one to read: a note still covering it goes at once.
  staStatusNoteTimer_->stop();
  staStatusNote_->hide();
}

}  // namespace qel
