// frmMain's Preview Filter command: the filter pass's dry run, the dialog that shows it, and the
// pass run from there on the input as it was previewed.
#include <optional>

#include "ai_retention.h"
#include "db_cleaner.h"
#include "frm_main.h"
#include "frm_preview.h"

namespace qel {

namespace {

// The window has one parser: it must not stay in a dry run, nor keep a preview's requirement,
// however the pass ends.
class DryRun {
 public:
  explicit DryRun(CDBCleaner& parser) : parser_(parser) { parser_.SetDryRun(true); }
  ~DryRun() { parser_.SetDryRun(false); }
  DryRun(const DryRun&) = delete;
  DryRun& operator=(const DryRun&) = delete;

 private:
  CDBCleaner& parser_;
};

class InputAsPreviewed {
 public:
  InputAsPreviewed(CDBCleaner& parser, std::optional<FileStatus> status) : parser_(parser) {
    parser_.RequireInputAsOpened(status);
  }
  ~InputAsPreviewed() { parser_.RequireInputAsOpened(std::nullopt); }
  InputAsPreviewed(const InputAsPreviewed&) = delete;
  InputAsPreviewed& operator=(const InputAsPreviewed&) = delete;

 private:
  CDBCleaner& parser_;
};

}  // namespace

void frmMain::PreviewFilter() {
  // What the dialog shows is worked out on the pass's thread too: a large campaign drops
  // hundreds of thousands of records.
  std::vector<RetentionCount> aiRetention;
  DroppedRecordsModel::Rows dropped;
  const bool completed = RunPass([&] {
    objParser->Init(surface_.get(), this, global_.InputFileName());
    DryRun dryRun(*objParser);
    objParser->ParseFile("FilterDB");
    if (!objParser->IsInitialized()) return;
    aiRetention = CountAIRetention(objParser->Plan());
    dropped = DroppedRecordsModel::Decode(objParser->Preview().dropped);
  });
  // Without a file the parser has shown its not-initialised box and previewed nothing.
  if (!completed || !objParser->IsInitialized()) return;
  const std::optional<FileStatus> previewed = objParser->InputOpenedAs();

  bool runPass = false;
  {
    frmPreview dialog(objParser->Preview(), aiRetention, std::move(dropped),
                      objParser->Outlook().pending, this);
    services_.runModal(dialog);
    runPass = dialog.RunPassChosen();
  }
  if (!runPass) return;
  // What the pass writes must be what the dialog showed: a changed input fails it.
  InputAsPreviewed sameInput(*objParser, previewed);
  FilterDB();
}

}  // namespace qel
