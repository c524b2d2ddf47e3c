// frmMain::OutputCSV: the roster of the last full parse saved as a tab-delimited file.
#include <QFile>
#include <QLabel>

#include "frm_main.h"
#include "guarded_pass.h"
#include "player_export.h"

namespace qel {

void frmMain::OutputCSV() {
  diaDialog.SetFilter("Tab Delimited Excel File (*.xls)|*.xls");
  diaDialog.SetDefaultExt(QStringLiteral("xls"));
  const std::optional<QString> name = diaDialog.ShowSave(this);
  if (!name) return;
  // Written whole or not at all; an existing file of that name is replaced without a question.
  const std::string path = QFile::encodeName(*name).toStdString();
  const PassOutcome outcome = RunGuarded(path, [&] {
    WritePlayerExport(*services_.fileSystem, colPlayers, path, global_.InputFileName(),
                      OutputOptions());
  });
  if (outcome.kind == PassOutcome::Kind::kCompleted)
    staStatusPanel1_->setText(QStringLiteral("Status: Output to XLS Complete"));
  else if (outcome.kind == PassOutcome::Kind::kFailed)
    ShowBox(QString::fromLocal8Bit(outcome.message), MessageIcon::Error);
}

}  // namespace qel
