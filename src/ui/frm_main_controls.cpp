// frmMain's controls, menus and status bar, placed as the window is designed (client area
// 631 x 534 below the menu bar, positions in pixels from its top left).
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <vector>

#include "caption_fit.h"
#include "frm_main.h"
#include "pass_progress.h"
#include "report_pane.h"
#include "tab_page.h"

namespace qel {

namespace {

constexpr int kClientWidth = 631;
constexpr int kClientHeight = 534;
constexpr int kStatusHeight = 24;

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, QRect geometry) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(geometry);
  FitCaption(*label);
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* text, QRect geometry) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  FitCaption(*button);
  return button;
}

struct PaneDesign {
  Pane pane;
  const char* name;
  const char* tab;
  QRect geometry;  // in the tab container's coordinates
  bool scrollBar;
};

// Left to right, one pane per tab.
constexpr PaneDesign kPanes[] = {
    {Pane::txtCampaignInfo, "txtCampaignInfo", "&Campaign Info", {16, 32, 585, 329}, true},
    {Pane::txtPoliticalMatrix, "txtPoliticalMatrix", "Political Matri&x", {8, 24, 593, 337}, false},
    {Pane::txtPlayerInfo, "txtPlayerInfo", "&Player Info", {8, 32, 593, 329}, true},
    {Pane::txtMapInfo, "txtMapInfo", "&Map Info", {8, 32, 601, 329}, false},
    {Pane::txtStatistics, "txtStatistics", "&Statistics", {8, 24, 601, 337}, false},
};

}  // namespace

void frmMain::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
  setCentralWidget(client);

  chkMessage_ = new QCheckBox(QStringLiteral("Surpress Message Boxes"), client);
  chkMessage_->setObjectName(QStringLiteral("chkMessage"));
  chkMessage_->setGeometry(355, 492, 195, 15);

  txtInputFileName_ = new QLineEdit(QStringLiteral("Text1"), client);
  txtInputFileName_->setObjectName(QStringLiteral("txtInputFileName"));
  txtInputFileName_->setGeometry(88, 392, 513, 25);
  // It shows the chosen path; typing there would change nothing.
  txtInputFileName_->setReadOnly(true);

  tab_ = new QTabWidget(client);
  tab_->setObjectName(QStringLiteral("tab"));
  tab_->setGeometry(11, 10, 616, 373);
  for (const PaneDesign& design : kPanes) {
    auto* pane =
        new ReportPane(QString::fromLatin1(kInitialPaneText.data(), kInitialPaneText.size()));
    pane->setObjectName(QString::fromLatin1(design.name));
    pane->setVerticalScrollBarPolicy(design.scrollBar ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the pane like any other control; the reports hold no typed tabs.
    pane->setTabChangesFocus(true);
    // A screen reader names the pane as its tab reads.
    pane->setAccessibleName(QString::fromLatin1(design.tab).remove(QLatin1Char('&')));
    tab_->addTab(new TabPage(*tab_, *pane, design.geometry), QString::fromLatin1(design.tab));
    panes_[static_cast<std::size_t>(design.pane)] = pane;
  }
  tab_->setCurrentIndex(0);

  cmdFilterDB_ = AddButton(client, "cmdFilterDB", "Filter DB", {413, 430, 82, 28});
  cmdOutputCSV_ = AddButton(client, "cmdOutputCSV", "Output to &CSV", {304, 430, 82, 28});
  cmdParseFull_ = AddButton(client, "cmdParseFull", "Parse &Full", {196, 430, 82, 28});
  cmdOpenInputFile_ = AddButton(client, "cmdOpenInputFile", "&Open Input File", {87, 430, 82, 28});

  AddLabel(client, "Label8", "Deleted Ship Count:", {355, 475, 115, 15});
  AddLabel(client, "Label6", "Deleted Char Count:", {354, 460, 115, 15});
  AddLabel(client, "Label5", "Ship Count:", {87, 490, 98, 18});
  AddLabel(client, "Label3", "File Position in bytes:", {88, 477, 98, 18});
  AddLabel(client, "Label2", "Deleted Object Count:", {87, 462, 115, 15});
  // Sized to its text, which must end before the box it names (at x = 88).
  QLabel* label1 = AddLabel(client, "Label1", "Input File Name:", {6, 396, 0, 0});
  FitCaption(*label1, 78);
  label1->adjustSize();
  // The caption names the box, for a screen reader too.
  label1->setBuddy(txtInputFileName_);
  txtInputFileName_->setAccessibleName(QStringLiteral("Input File Name"));

  struct ValueLabel {
    Label label;
    const char* name;
    QRect geometry;
    const char* caption;  // of the label beside it, which a screen reader names it by
  };
  constexpr ValueLabel kValueLabels[] = {
      {Label::lblShipCnt, "lblShipCnt", {482, 476, 66, 15}, "Deleted Ship Count"},
      {Label::lblCharcnt, "lblCharcnt", {481, 461, 66, 15}, "Deleted Char Count"},
      {Label::lblShiptCnt, "lblShiptCnt", {214, 491, 136, 23}, "Ship Count"},
      {Label::lblFilePos, "lblFilePos", {214, 478, 136, 23}, "File Position in bytes"},
      {Label::lblObjectCount, "lblObjectCount", {214, 463, 66, 15}, "Deleted Object Count"},
  };
  for (const ValueLabel& value : kValueLabels) {
    QLabel* shown = AddLabel(client, value.name, kInitialCaption.data(), value.geometry);
    shown->setAccessibleName(QString::fromLatin1(value.caption));
    labels_[static_cast<std::size_t>(value.label)] = shown;
  }

  // Tab goes as one reads the window: the tabs, the pane shown, the file name, the buttons left
  // to right, then the check box below them.
  std::vector<QWidget*> order = {tab_->tabBar()};
  for (const PaneDesign& design : kPanes)
    order.push_back(panes_[static_cast<std::size_t>(design.pane)]);
  for (QWidget* next :
       std::initializer_list<QWidget*>{txtInputFileName_, cmdOpenInputFile_, cmdParseFull_,
                                       cmdOutputCSV_, cmdFilterDB_, chkMessage_})
    order.push_back(next);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));
  auto menu = [](QMenu* m, const char* name) {
    m->setObjectName(QString::fromLatin1(name));
    return m;
  };
  auto item = [](QMenu* m, const char* name, const char* caption) {
    QAction* action = m->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };

  QMenu* mnuFile = menu(bar->addMenu(QStringLiteral("&File")), "mnuFile");
  mnuFileSelectInputFile_ = item(mnuFile, "mnuFileSelectInputFile", "Select &Input File");
  mnuFileSaveResults_ = item(mnuFile, "mnuFileSaveResults", "&Save Results");
  mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSeparator"));
  mnuFileExit_ = item(mnuFile, "mnuFileExit", "E&xit");

  QMenu* mnuAction = menu(bar->addMenu(QStringLiteral("&Action")), "mnuAction");
  QMenu* mnuParse = menu(mnuAction->addMenu(QStringLiteral("&Parse")), "mnuParse");
  mnuActionParseFull_ = item(mnuParse, "mnuActionParseFull", "&Full");
  mnuActionParsePlayer_ = item(mnuParse, "mnuActionParsePlayer", "&Player");
  mnuActionParseMap_ = item(mnuParse, "mnuActionParseMap", "&Map");
  // "&Parse" holds P in this menu.
  mnuActionPreviewFilter_ = item(mnuAction, "mnuActionPreviewFilter", "Pre&view Filter...");
  mnuActionInventory_ = item(mnuAction, "mnuActionInventory", "Database &Inventory...");

  QMenu* mnuHelp = menu(bar->addMenu(QStringLiteral("&Help")), "mnuHelp");
  mnuHelpAbout_ = item(mnuHelp, "mnuHelpAbout", "&About QELDBParser");
}

void frmMain::BuildStatusBar() {
  auto* staStatus = new QStatusBar(this);
  staStatus->setObjectName(QStringLiteral("staStatus"));
  staStatus->setSizeGripEnabled(false);
  staStatus->setFixedHeight(kStatusHeight);
  setStatusBar(staStatus);

  // Placed by hand, not through the bar's own layout, so the panels keep their designed widths.
  auto panel = [&](const char* name, const QString& text, const char* tip, QRect geometry) {
    auto* label = new QLabel(text, staStatus);
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(QString::fromLatin1(tip));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(2);
    label->setGeometry(geometry);
    return label;
  };
  staStatusPanel1_ = panel("staStatusPanel1", QStringLiteral("Status: None"),
                           "Show the current operation in progress", {1, 2, 532, 21});
  staStatusPanel2_ = panel("staStatusPanel2", {}, "The current system date", {534, 2, 96, 21});
  staStatusPanel2_->setAlignment(Qt::AlignCenter);
  // A passing note covers panel 1 for a while; the panel's own text stays as it is.
  staStatusNote_ = panel("staStatusNote", {}, "", {1, 2, 532, 21});
  // Opaque: the panel's text under it must not show through, two texts on one spot.
  staStatusNote_->setAutoFillBackground(true);
  staStatusNote_->hide();
  staStatusNoteTimer_ = new QTimer(this);
  staStatusNoteTimer_->setSingleShot(true);
  staStatusNoteTimer_->setInterval(8000);
  connect(staStatusNoteTimer_, &QTimer::timeout, staStatusNote_, &QLabel::hide);
  // While a pass runs its bar covers panel 1 too, and hides again after it.
  staProgress_ = new PassProgress(staStatus);
  staProgress_->setGeometry(1, 2, 532, 21);

  auto showDate = [this] {
    staStatusPanel2_->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  };
  showDate();
  // The date panel follows the clock past midnight.
  auto* clock = new QTimer(this);
  clock->setInterval(60 * 1000);
  connect(clock, &QTimer::timeout, this, showDate);
  clock->start();

  // The window is exactly the menu bar, the client area and the status bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace qel
