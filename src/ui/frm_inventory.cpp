// frmInventory: the pages, their tables, copying.
#include "frm_inventory.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "copy_shortcut.h"
#include "design_font.h"
#include "dialog_tables.h"
#include "tab_separated.h"
#include "windows1252.h"

namespace qel {

namespace {

using Rows = std::vector<std::vector<QVariant>>;

// A read-only table whose numbers are numbers, so that a click on a column sorts them as such.
QTableWidget* Table(QWidget* parent, const char* name, const QStringList& headers,
                    const Rows& rows) {
  auto* table = new QTableWidget(static_cast<int>(rows.size()), headers.size(), parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setHorizontalHeaderLabels(headers);
  UseLineRows(*table);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The cells go in while sorting is still off; in a sorted table, setting one could move its row
  // before the rest of it was filled.
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
      table->setItem(r, c, TableCell(rows[r][c]));
  // The widths follow the contents, so columns cannot be dragged; the last one takes the space
  // left over.
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setStretchLastSection(true);
  // Opened in the inventory's order; a click on a column sorts by it.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Turning sorting on sorts at once by the header's indicator, which is why the indicator is set
  // to no column first.
  table->setSortingEnabled(true);
  return table;
}

// For texts that come as bytes of the input file. Names and reasons worded by the program go
// through QString::fromStdString, which reads UTF-8.
QString FileText(const std::string& windows1252) { return DecodeWindows1252(windows1252); }

// Percent of the file, to one decimal.
double Share(std::int64_t bytes, std::int64_t fileBytes) {
  // 12.34 becomes 123.4, rounds to 123 and ends as 12.3. The result stays a number, so the column
  // can sort by value.
  return std::round(ShareOfFile(bytes, fileBytes) * 10.0) / 10.0;
}

QWidget* Page(QWidget* parent, const char* name, std::initializer_list<QWidget*> content) {
  auto* page = new QWidget(parent);
  page->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(page);
  // Adding a widget to the layout makes it a child of page, whatever parent it was made with.
  // ShownText() depends on this, as it looks for tables beneath the current page. The widgets
  // stand from top to bottom in the order given.
  for (QWidget* widget : content) layout->addWidget(widget);
  return page;
}

QWidget* ClassesPage(QWidget* parent, const DatabaseInventory& inv) {
  Rows rows;
  for (const ClassRow& row : inv.classes) {
    const SizeSpread& s = row.sizes;
    // Values match the headings below by position only, so a new column has to be added in both
    // places. The braces of qint64{} let no narrowing conversion compile.
    rows.push_back({FileText(InventoryRowName(row)), qint64{s.records}, qint64{s.bytes},
                    Share(s.bytes, inv.fileBytes), qint64{s.smallest}, qint64{s.median},
                    qint64{s.largest}});
  }
  return Page(parent, "pagClasses",
              {Table(parent, "tblClasses",
                     {QStringLiteral("Class"), QStringLiteral("Records"), QStringLiteral("Bytes"),
                      QStringLiteral("Share %"), QStringLiteral("Smallest"),
                      QStringLiteral("Median"), QStringLiteral("Largest")},
                     rows),
               WrappedLabel(parent, "lblTotals",
                            QStringLiteral("Records after the header: %1; bytes: %2")
                                .arg(inv.records)
                                .arg(inv.fileBytes))});
}

QWidget* GroupsPage(QWidget* parent, const DatabaseInventory& inv) {
  // With a refusal the page holds the label alone and no table, so its ShownText() is empty.
  if (!inv.filterRefusal.empty())
    return Page(
        parent, "pagGroups",
        {WrappedLabel(parent, "lblGroupsLeftOut",
                      QStringLiteral("Left out: the filter pass would refuse the file (%1); the "
                                     "records were framed as the full parse frames them from "
                                     "there on.")
                          .arg(QString::fromStdString(inv.filterRefusal)))});
  Rows rows;
  // Groups and reasons share one row type and one table; the second column tells them apart. Until
  // a column is clicked, the kept groups stand above the dropped reasons.
  for (const GroupRow& g : inv.groups)
    rows.push_back({QString::fromStdString(g.name), QStringLiteral("kept"), qint64{g.records},
                    qint64{g.bytes}});
  for (const GroupRow& g : inv.reasons)
    rows.push_back({QString::fromStdString(g.name), QStringLiteral("dropped"), qint64{g.records},
                    qint64{g.bytes}});
  return Page(parent, "pagGroups",
              {Table(parent, "tblGroups",
                     {QStringLiteral("Group or reason"), QStringLiteral("Filter DB"),
                      QStringLiteral("Records"), QStringLiteral("Bytes")},
                     rows)});
}

QWidget* LargestPage(QWidget* parent, const DatabaseInventory& inv) {
  Rows rows;
  // The rows keep the order of inv.largest; nothing is sorted or cut off here.
  for (const LargeRecord& r : inv.largest)
    rows.push_back({qint64{r.offset}, qint64{r.size}, FileText(r.tag), FileText(r.who)});
  return Page(parent, "pagLargest",
              {Table(parent, "tblLargest",
                     {QStringLiteral("Input offset"), QStringLiteral("Size"),
                      QStringLiteral("Class"), QStringLiteral("Who")},
                     rows)});
}

QWidget* OwnersPage(QWidget* parent, const DatabaseInventory& inv) {
  Rows bands;
  // The index is the band: it picks both the name and the count. A band without characters still
  // gets its row, with 0.
  for (std::size_t band = 0; band < inv.charactersByShips.size(); ++band)
    bands.push_back(
        {QString::fromStdString(ShipBandName(band)), qint64{inv.charactersByShips[band]}});
  Rows owners;
  // Only the owners listed in topOwners get a row; ships whose owner id has no character are
  // counted in the label between the two tables.
  for (const ShipOwner& o : inv.topOwners)
    owners.push_back({qint64{o.id}, FileText(o.name), qint64{o.ships}, qint64{o.bytes}});
  // The one page with two tables, which ShownText() joins into one text.
  return Page(
      parent, "pagOwners",
      {Table(parent, "tblShipBands", {QStringLiteral("Ships"), QStringLiteral("Characters")},
             bands),
       WrappedLabel(parent, "lblWithoutCharacter",
                    QStringLiteral("Ships whose owner id no character has: %1 (of %2 owner ids)")
                        .arg(inv.shipsWithoutCharacter)
                        .arg(inv.ownersWithoutCharacter)),
       Table(parent, "tblOwners",
             {QStringLiteral("Owner id"), QStringLiteral("Name"), QStringLiteral("Ships"),
              QStringLiteral("Bytes")},
             owners)});
}

}  // namespace

// The pages copy what they show out of inventory into their cells and labels, and no reference to
// it is kept, so the caller may let it go once the window is built.
frmInventory::frmInventory(const DatabaseInventory& inventory, const QString& fileName,
                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmInventory"));
  setWindowTitle(QStringLiteral("Database Inventory"));
  // CustomizeWindowHint turns off the default title bar buttons, so the title and the close box
  // have to be asked for by name.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  UseDesignFont(*this);
  resize(720, 520);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(WrappedLabel(this, "lblFile", fileName));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabInventory"));
  tabs_->addTab(ClassesPage(tabs_, inventory), QStringLiteral("&Classes"));
  tabs_->addTab(GroupsPage(tabs_, inventory), QStringLiteral("&Groups"));
  tabs_->addTab(LargestPage(tabs_, inventory), QStringLiteral("&Largest records"));
  tabs_->addTab(OwnersPage(tabs_, inventory), QStringLiteral("&Ships per owner"));
  // The stretch of 1 gives the tabs the height gained when the window is enlarged.
  layout->addWidget(tabs_, 1);

  // Alt+O, since Alt+C already leads to the Classes tab; a letter used twice would no longer
  // trigger either one directly.
  auto* cmdCopy = new QPushButton(QStringLiteral("C&opy"), this);
  cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
  cmdCopy->setToolTip(
      QStringLiteral("Copy the tables of this page, as sorted, as tab-separated text"));
  // A push button in a dialog is otherwise auto-default and would take Enter while it has the
  // focus; this way Enter stays with Close.
  cmdCopy->setAutoDefault(false);
  auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdCopy);
  buttons->addStretch();
  buttons->addWidget(cmdClose);
  layout->addLayout(buttons);

  QList<QWidget*> tables;
  // Runs after the four pages are built, since findChildren sees only the tables that exist by
  // then, on hidden pages as well as the shown one.
  for (QTableWidget* table : tabs_->findChildren<QTableWidget*>()) tables.append(table);
  CopyPageOnCtrlC(*this, tables, [this] { CopyShown(); });
  // The button and the key both end in CopyShown(), so they put the same text on the clipboard.
  connect(cmdCopy, &QPushButton::clicked, this, &frmInventory::CopyShown);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmInventory::ShownText() const {
  QString text;
  // Only the current page is searched. A click on a column reorders the items in the table's own
  // model, so reading the model gives the rows as sorted.
  for (const QTableWidget* table : tabs_->currentWidget()->findChildren<QTableWidget*>()) {
    // The separator goes before a table rather than after it, so the text neither starts nor ends
    // with an extra one.
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += TabSeparatedText(*table->model());
  }
  return text;
}

// Replaces what the clipboard held, also when the page has no table and the text is empty.
void frmInventory::CopyShown() { QApplication::clipboard()->setText(ShownText()); }

}  // namespace qel
