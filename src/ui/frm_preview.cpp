// frmPreview: layout, the three tables, copying, and the two ways out.
#include "frm_preview.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "copy_shortcut.h"
#include "design_font.h"
#include "dialog_tables.h"
#include "dropped_records_model.h"
#include "tab_separated.h"

namespace qel {

namespace {

// A small read-only table as high as its rows, up to maxRows of them; the first column takes
// the room left.
QTableWidget* SmallTable(QWidget* parent, const char* name, const QStringList& headers,
                         const std::vector<std::vector<QVariant>>& rows, int maxRows) {
  auto* table = new QTableWidget(static_cast<int>(rows.size()), headers.size(), parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setHorizontalHeaderLabels(headers);
  UseLineRows(*table);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
      table->setItem(r, c, TableCell(rows[r][c]));
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int shownRows = std::min(maxRows, std::max(1, table->rowCount()));
  table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() +
                        table->verticalHeader()->defaultSectionSize() * shownRows);
  return table;
}

// As wide as its texts, bold ones included, so that no cell is cut however small the dialog.
void KeepTextsWhole(QTableWidget& table) {
  constexpr int kCellMargin = 12;  // the cell's padding and grid line, with room to spare
  int width = 2 * table.frameWidth();
  for (int c = 0; c < table.columnCount(); ++c) {
    const QString header = table.horizontalHeaderItem(c)->text();
    int column = table.horizontalHeader()->fontMetrics().horizontalAdvance(header) + kCellMargin;
    for (int r = 0; r < table.rowCount(); ++r)
      if (const QTableWidgetItem* item = table.item(r, c))
        column = std::max(column,
                          QFontMetrics(item->font()).horizontalAdvance(item->text()) + kCellMargin);
    width += column;
  }
  table.setMinimumWidth(width);
}

// A titled frame round the widgets, one under the other; with stretch, they keep to its top.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title,
                 std::initializer_list<QWidget*> content, bool stretch) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(group);
  // Adding a widget to the layout makes the group its parent, so the callers may create it under
  // the dialog first.
  for (QWidget* widget : content) layout->addWidget(widget);
  if (stretch) layout->addStretch();
  return group;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tip);
  // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus would
  // then take Enter from the default button.
  button->setAutoDefault(false);
  return button;
}

QTableWidget* TotalsTable(QWidget* parent, const FilterPreview& preview) {
  std::vector<std::vector<QVariant>> rows;
  for (const auto& [kind, total] : preview.byReason)
    rows.push_back({QString::fromStdString(kind), qint64{total.records}, qint64{total.bytes}});
  rows.push_back({QStringLiteral("all dropped (deleted_objects.sds)"),
                  qint64{preview.DeductCount()}, qint64{preview.droppedBytes}});
  rows.push_back({QStringLiteral("kept after the header (dbout.sds)"),
                  qint64{preview.KeptAfterHeader()}, qint64{preview.keptBytes}});
  QTableWidget* table = SmallTable(
      parent, "tblTotals",
      {QStringLiteral("Records"), QStringLiteral("Count"), QStringLiteral("Bytes")}, rows, 6);
  // The two sums stand apart from the reasons above them.
  for (int r = table->rowCount() - 2; r < table->rowCount(); ++r)
    for (int c = 0; c < table->columnCount(); ++c) {
      QFont font = table->item(r, c)->font();
      font.setBold(true);
      table->item(r, c)->setFont(font);
    }
  KeepTextsWhole(*table);
  return table;
}

QTableWidget* RetentionTable(QWidget* parent, const std::vector<RetentionCount>& counts) {
  std::vector<std::vector<QVariant>> rows;
  for (const RetentionCount& c : counts)
    rows.push_back({c.retention, qint64{c.characters},
                    c.dropped ? QStringLiteral("dropped") : QStringLiteral("kept")});
  QTableWidget* table = SmallTable(
      parent, "tblRetention",
      {QStringLiteral("Retention"), QStringLiteral("AI characters"), QStringLiteral("Filter DB")},
      rows, 6);
  // A value column that stretches reads best with its numbers at the left.
  for (int r = 0; r < table->rowCount(); ++r)
    table->item(r, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  KeepTextsWhole(*table);
  return table;
}

QTableView* DroppedTable(QWidget* parent, DroppedRecordsModel::Rows dropped) {
  auto* table = new QTableView(parent);
  table->setObjectName(QStringLiteral("tblDropped"));
  // The model sorts itself, on keys worked out with the rows: a proxy's comparisons through
  // QVariant stopped the window for a third of a second at a hundred thousand rows.
  table->setModel(new DroppedRecordsModel(std::move(dropped), table));
  UseLineRows(*table);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Opened in the order of deleted_objects.sds; a click on a column sorts by it.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table->setSortingEnabled(true);
  const int charWidth = table->fontMetrics().averageCharWidth();
  const int widthsInChars[] = {12, 8, 26, 40};  // the last column, Who, takes the rest
  for (int c = 0; c < static_cast<int>(std::size(widthsInChars)); ++c)
    table->setColumnWidth(c, widthsInChars[c] * charWidth);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

}  // namespace

frmPreview::frmPreview(const FilterPreview& preview, const std::vector<RetentionCount>& aiRetention,
                       DroppedRecordsModel::Rows dropped, Pending pending, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(QStringLiteral("Preview Filter DB"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Set first: the tables measure their rows and columns in it.
  UseDesignFont(*this);
  resize(720, 560);

  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("layPreview"));
  layout->addWidget(
      WrappedLabel(this, "lblIntro",
                   QStringLiteral("Filter DB would move these records to deleted_objects.sds "
                                  "and keep the others in dbout.sds. Nothing has been "
                                  "written yet.")));

  QGroupBox* grpTotals =
      Group(this, "grpTotals", QStringLiteral("Totals"),
            {TotalsTable(this, preview),
             WrappedLabel(this, "lblDeduct",
                          QStringLiteral("Objects to deduct from the object count: %1")
                              .arg(preview.DeductCount()))},
            true);
  QGroupBox* grpRetention =
      Group(this, "grpRetention", QStringLiteral("AI characters by retention value"),
            {RetentionTable(this, aiRetention)}, true);
  auto* summaryPane = new QWidget(this);
  summaryPane->setObjectName(QStringLiteral("wdgSummary"));
  auto* summary = new QHBoxLayout(summaryPane);
  summary->setObjectName(QStringLiteral("laySummary"));
  summary->setContentsMargins(0, 0, 0, 0);
  summary->addWidget(grpTotals, 3);
  summary->addWidget(grpRetention, 2);

  if (pending != Pending::kNone) {
    // "An interrupted commit is pending; the next pass completes it (the new set is whole)."
    QString line = QString::fromStdString(PendingText(pending)) + QLatin1Char('.');
    line[0] = line[0].toUpper();
    layout->addWidget(WrappedLabel(this, "lblCommitPending", line));
  }

  tblDropped_ = DroppedTable(this, std::move(dropped));
  // The totals keep the height they need and the records take the rest; the line between them
  // moves, and neither side can be pushed under the other.
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName(QStringLiteral("splPreview"));
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(summaryPane);
  splitter->addWidget(
      Group(this, "grpDropped", QStringLiteral("Dropped records"), {tblDropped_}, false));
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  QPushButton* cmdCopy =
      Button(this, "cmdCopy", QStringLiteral("&Copy"),
             QStringLiteral("Copy every dropped record, as sorted, as tab-separated text"));
  QPushButton* cmdRunFilter =
      Button(this, "cmdRunFilter", QStringLiteral("&Run Filter DB"),
             QStringLiteral("Close this and run Filter DB on the same input file"));
  QPushButton* cmdClose = Button(this, "cmdClose", QStringLiteral("Close"), {});
  cmdClose->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("layButtons"));
  buttons->addWidget(cmdCopy);
  buttons->addStretch();
  buttons->addWidget(cmdRunFilter);
  buttons->addWidget(cmdClose);
  layout->addLayout(buttons);

  CopyPageOnCtrlC(*this, {tblDropped_}, [this] { CopyDropped(); });
  connect(cmdCopy, &QPushButton::clicked, this, &frmPreview::CopyDropped);
  connect(cmdRunFilter, &QPushButton::clicked, this, [this] {
    runPass_ = true;
    accept();
  });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
  tblDropped_->setFocus();
  // No smaller than where every part still fits whole, its wrapped lines at that width, and at
  // least a few records shown.
  const int least = std::max(560, layout->minimumSize().width());
  summaryPane->setMinimumHeight(summaryPane->sizeHint().height());
  tblDropped_->setMinimumHeight(tblDropped_->verticalHeader()->defaultSectionSize() * 4 +
                                tblDropped_->horizontalHeader()->sizeHint().height());
  setMinimumSize(least, layout->totalHeightForWidth(least));
}

void frmPreview::CopyDropped() {
  // The table's model is the sorting proxy, so the text follows the current sort and takes in all
  // rows, whatever is selected.
  QApplication::clipboard()->setText(TabSeparatedText(*tblDropped_->model()));
}

}  // namespace qel
