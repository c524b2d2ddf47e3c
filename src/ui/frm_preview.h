// frmPreview: what a filter pass would drop, shown before it runs: the totals, the AI characters
// by retention value and every dropped record, with a way to run the pass from there.
#pragma once

#include <QDialog>
#include <vector>

#include "ai_retention.h"
#include "commit_journal.h"
#include "dropped_records_model.h"
#include "filter_preview.h"

class QTableView;

namespace qel {

class frmPreview : public QDialog {
  Q_OBJECT

 public:
  // dropped: preview.dropped decoded (DroppedRecordsModel::Decode). pending: what the pass does
  // first with an interrupted commit in the output folder.
  frmPreview(const FilterPreview& preview, const std::vector<RetentionCount>& aiRetention,
             DroppedRecordsModel::Rows dropped, Pending pending, QWidget* parent = nullptr);

  // Whether the dialog was closed to run the filter pass.
  bool RunPassChosen() const { return runPass_; }
  // Every dropped record, in the order shown, as tab-separated text onto the clipboard.
  void CopyDropped();

 private:
  QTableView* tblDropped_ = nullptr;
  bool runPass_ = false;
};

}  // namespace qel
