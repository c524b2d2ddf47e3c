// frmMain::OutputCSV: the roster of the last full parse saved as a tab-delimited file.
#include <QFile>
#include <QLabel>

#include "frm_main.h"
#include "parse_failure.h"
#include "player_export.h"

namespace qel {

void frmMain::OutputCSV() {
  diaDialog.SetFilter("Tab Delimited Excel File (*.xls)|*.xls");
  diaDialog.SetDefaultExt(QStringLiteral("xls"));
  const std::optional<QString> name = diaDialog.ShowSave(this);
  if (!name) return;
  try {
    // Written whole or not at all; an existing file of that name is replaced without a question.
    WritePlayerExport(*services_.fileSystem, colPlayers, QFile::encodeName(*name).toStdString(),
                      global_.InputFileName());
    staStatusPanel1_->setText(QStringLiteral("Status: Output to XLS Complete"));
  } catch (const ParseFailure& failure) {
    ShowBox(QString::fromLocal8Bit(failure.what()), MessageIcon::Error);
  }
}

}  // namespace qel
