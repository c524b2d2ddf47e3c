// The main window's commands: choosing the file, the full parse, the filter pass, Player and
// Map, About, Exit, and what the window does while a pass runs or after one fails.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include "design_texts.h"
#include "oracle.h"
#include "test_databases.h"
#include "window_harness.h"

namespace qel::test {
namespace {

const QString kTitle = QStringLiteral("QELV7DBParser");
const QString kInaccurate = QStringLiteral(
    "This feature is very inaccurate at the moment due to the Filter being the priority.  This "
    "can still be run though, just wait for it to finish.");
// Compared letter for letter, spelling included, with title and icon.
const RecordedBox kNotInitialised{QStringLiteral("Error: Parse engire not intialized"), kTitle,
                                  MessageIcon::Error};
// What EnabledCommands() gives when all commands are on; it gives an empty string when all are
// off.
const std::string kAllCommands = AllCommands();

const Pane kPanes[] = {Pane::txtCampaignInfo, Pane::txtMapInfo, Pane::txtPlayerInfo,
                       Pane::txtStatistics, Pane::txtPoliticalMatrix};
// In the order of the Label enumeration: the filter test turns an index in this list into a Label.
const char* const kLabels[] = {"lblFilePos", "lblObjectCount", "lblCharcnt", "lblShipCnt",
                               "lblShiptCnt"};

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// For boxes without an icon; error boxes are added by the tests themselves.
std::vector<RecordedBox> Boxes(const std::vector<QString>& texts) {
  std::vector<RecordedBox> boxes;
  for (const QString& t : texts) boxes.push_back({t, kTitle, MessageIcon::None});
  return boxes;
}

// The exported roster, as the save dialog writes it to a fresh file.
std::string ExportedRoster(WindowHarness& w) {
  // Counts on through all tests of the process, so no export finds the file of an earlier one. The
  // "(no file)" text tells an export that wrote nothing from one that wrote an empty roster.
  static int n = 0;
  const auto path = w.dir.Path() / ("roster" + std::to_string(++n) + ".xls");
  w.Export(path);
  return std::filesystem::exists(path) ? ReadWholeFile(path) : "(no file)";
}

TEST(MainWindowCommands, ParseFullBeforeAnyChoiceFramesTheNotInitialisedBox) {
  WindowHarness w;
  std::vector<std::string> enabledAtBox;
  std::vector<bool> checkEnabledAtBox;
  // Runs as each box is recorded, which is the only moment to see the window's state between the
  // steps of a single click.
  w.boxes->onShow = [&](const RecordedBox&) {
    enabledAtBox.push_back(w.EnabledCommands());
    checkEnabledAtBox.push_back(w.Find<QCheckBox>("chkMessage").isEnabled());
  };
  w.Click("cmdParseFull");
  EXPECT_EQ(w.boxes->boxes,
            (std::vector<RecordedBox>{{kInaccurate, kTitle, MessageIcon::None},
                                      kNotInitialised,
                                      {QStringLiteral("Done!"), kTitle, MessageIcon::None}}));
  // The error box comes from inside the pass, when every command is off but the check box.
  EXPECT_EQ(enabledAtBox, (std::vector<std::string>{kAllCommands, "", kAllCommands}));
  EXPECT_EQ(checkEnabledAtBox, (std::vector<bool>{true, true, true}));
  for (Pane pane : kPanes) EXPECT_EQ(w.window->Surface().PaneText(pane), "Text1");
  // A box with another parent would not be modal to the main window.
  for (QWidget* parent : w.boxes->parents) EXPECT_EQ(parent, w.window.get());
}

// The same pass as the button's, but without the notice before it and the "Done!" after it; only
// the error from inside the pass remains.
TEST(MainWindowCommands, MenuFullParseShowsNoBoxOfItsOwn) {
  WindowHarness w;
  w.Trigger("mnuActionParseFull");
  EXPECT_EQ(w.boxes->boxes, (std::vector<RecordedBox>{kNotInitialised}));
}

TEST(MainWindowCommands, ChoosingTheInputFileFromTheButtonOrTheMenu) {
  for (const char* command : {"cmdOpenInputFile", "mnuFileSelectInputFile"}) {
    SCOPED_TRACE(command);
    WindowHarness w;
    const QString first = Q(w.dir.Path() / "first.sds");
    // The folder "missing" is not created, so this name cannot be that of an existing file.
    const QString second = Q(w.dir.Path() / "missing" / "second");
    // One answer for each dialog, taken in order.
    w.dialogs->answers = {first, second};
    for (int i = 0; i < 2; ++i) {
      // Names that begin with c are buttons and are clicked; the others are menu actions and are
      // triggered.
      if (command[0] == 'c')
        w.Click(command);
      else
        w.Trigger(command);
    }
    ASSERT_EQ(w.dialogs->requests.size(), 2u);
    for (const FileDialogRequest& request : w.dialogs->requests) {
      EXPECT_EQ(request.form, FileDialogRequest::Form::Open);
      EXPECT_EQ(request.nameFilters, QStringList({"QEL DB (*.sds)", "All Files (*)"}));
      EXPECT_EQ(request.defaultSuffix, "");
    }
    // The dialog opens on its last file name.
    EXPECT_EQ(w.dialogs->requests[0].fileName, "");
    EXPECT_EQ(w.dialogs->requests[1].fileName, first);
    // Not insisting that the file exists: a name typed without an extension stays as it is.
    EXPECT_EQ(QString::fromStdString(w.global.InputFileName()), second);
    EXPECT_EQ(w.Find<QLineEdit>("txtInputFileName").text(), second);
  }
}

TEST(MainWindowCommands, CancellingTheOpenDialogKeepsTheChosenFile) {
  WindowHarness w;
  w.dialogs->answers = {ScriptedFileDialogs::kCancel};
  w.Click("cmdOpenInputFile");
  EXPECT_EQ(w.global.InputFileName(), "");
  EXPECT_EQ(w.Find<QLineEdit>("txtInputFileName").text(), "Text1");

  // After an export the dialog's last name is the export's; a cancel still keeps the database.
  const auto db = w.Database("c.sds", OnePlayer());
  w.Choose(db);
  // The export needs a roster, which the full parse supplies.
  w.Trigger("mnuActionParseFull");
  const auto exported = w.dir.Path() / "players.xls";
  w.Export(exported);
  w.dialogs->answers = {ScriptedFileDialogs::kCancel};
  w.Click("cmdOpenInputFile");
  EXPECT_EQ(w.dialogs->requests.back().fileName, Q(exported));
  EXPECT_EQ(w.global.InputFileName(), db.string());
  EXPECT_EQ(w.Find<QLineEdit>("txtInputFileName").text(), Q(db));
}

TEST(MainWindowCommands, FullParseFillsThePanesWithThePassesBytes) {
  WindowHarness w;
  const auto db = w.Database("c.sds", TwoPlayers());
  // The oracle runs over the same file and leaves its own surface and export text. These are the
  // expected values, so a change to the test database needs no new texts here.
  const OracleRun oracle = RunOracle(db, "Full", w.dir.Path());
  w.Choose(db);
  w.Click("cmdParseFull");
  EXPECT_EQ(w.BoxTexts(), (std::vector<QString>{kInaccurate, "Done!"}));
  for (Pane pane : kPanes) EXPECT_EQ(w.window->Surface().PaneText(pane), oracle.surface.Pane(pane));
  // Shown decoded from Windows-1252, CR LF as line breaks; the bytes stay as they were.
  EXPECT_NE(w.window->Surface().PaneText(Pane::txtPlayerInfo).find("Zo\xEB"), std::string::npos);
  // The surface holds the byte EB, the widget the letter it stands for.
  EXPECT_TRUE(w.PaneShown("txtPlayerInfo").contains(QString::fromUtf8("Zoë")));
  // The euro sign and the dash below are bytes 0x80 and 0x96 in Windows-1252. Latin-1 has control
  // characters there, so these two checks catch a decoding as Latin-1, which the ë alone would
  // not.
  EXPECT_TRUE(w.PaneShown("txtPlayerInfo").contains(QString::fromUtf8("€uro")));
  EXPECT_TRUE(w.PaneShown("txtCampaignInfo").contains(QString::fromUtf8("Rim – Core")));
  EXPECT_FALSE(w.PaneShown("txtCampaignInfo").contains(QLatin1Char('\r')));
  // A full parse writes nothing to this pane, so it keeps its initial text.
  EXPECT_EQ(w.PaneShown("txtPoliticalMatrix"), "Text1");
  EXPECT_EQ(ExportedRoster(w), oracle.exportText);
  EXPECT_EQ(w.EnabledCommands(), kAllCommands);
}

TEST(MainWindowCommands, ParseFullButtonIsOffWhileItsPassRuns) {
  WindowHarness w;
  w.Choose(w.Database("c.sds", TwoPlayers()));
  // Must differ from the empty string expected below, or the test would pass even if the timer
  // never fired.
  std::string enabledDuringPass = "(not seen)";
  bool checkEnabled = false;
  // Fires at the pass's first yield.
  QTimer::singleShot(0, w.window.get(), [&] {
    enabledDuringPass = w.EnabledCommands();
    checkEnabled = w.Find<QCheckBox>("chkMessage").isEnabled();
  });
  // The notice is answered before the timer can fire: boxes are recorded, not run.
  w.Click("cmdParseFull");
  EXPECT_EQ(enabledDuringPass, "");
  EXPECT_TRUE(checkEnabled);
  EXPECT_EQ(w.EnabledCommands(), kAllCommands);
}

TEST(MainWindowCommands, FilterPassShowsThePassesTextsAndWritesTheOutputs) {
  WindowHarness w;
  const auto db = w.Database("c.sds", TwoPlayers());
  const auto oracleFolder = w.dir.Path() / "oracle";
  // The oracle writes files with the same names as the window's pass, so it gets a folder of its
  // own and both sets can be compared at the end.
  std::filesystem::create_directory(oracleFolder);
  const OracleRun oracle = RunOracle(db, "FilterDB", oracleFolder);
  w.Choose(db);
  w.Click("cmdFilterDB");

  std::vector<RecordedBox> expected;
  // Text and icon come from the oracle, the title from the window: each box must carry the
  // program's name.
  for (const RecordedMessage& m : oracle.surface.messages)
    expected.push_back({QString::fromLatin1(m.text), kTitle, m.icon});
  // Three progress messages and the closing one. Stopping here also keeps an oracle without
  // messages from matching a window that shows none.
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(w.boxes->boxes, expected);
  EXPECT_EQ(w.boxes->boxes.front().text, "Starting Clean.  Please wait for next message box...");
  for (Pane pane : kPanes) {
    // The filter pass leaves the player pane alone in the window, so the initial text is expected
    // there whatever the oracle's surface holds.
    const std::string shown = pane == Pane::txtPlayerInfo ? "Text1" : oracle.surface.Pane(pane);
    EXPECT_EQ(w.window->Surface().PaneText(pane), shown);
  }
  for (std::size_t i = 0; i < std::size(kLabels); ++i)
    EXPECT_EQ(w.CaptionShown(kLabels[i]).toStdString(),
              oracle.surface.Caption(static_cast<Label>(i)))
        << kLabels[i];
  for (const char* output : {"dbout.sds", "deleted_objects.sds", "deleted_objects.tsv"})
    EXPECT_EQ(ReadWholeFile(w.outputFolder / output), ReadWholeFile(oracleFolder / output));
  // The outputs were read back and checked: a note covers panel 1 for a while, its text kept.
  const QLabel& note = w.Find<QLabel>("staStatusNote");
  EXPECT_TRUE(note.isVisible());
  EXPECT_EQ(note.text().toStdString(), "Verified: 5 records kept, 1 dropped");
  EXPECT_EQ(w.CaptionShown("staStatusPanel1").toStdString(), "Status: None");
}

// The status bar shows one text at a time: the pass's bar is gone before the box that ends the
// pass, the verification note hides what is under it, and the export's own text takes panel 1
// back at once.
TEST(MainWindowCommands, TheStatusBarShowsOneTextAtATime) {
  WindowHarness w;
  w.Choose(w.Database("c.sds", TwoPlayers()));
  const QWidget& bar = w.Find<QWidget>("staProgress");
  // Starts as true so that the test fails if the closing box is never shown.
  bool barAtClosingBox = true;
  w.boxes->onShow = [&](const RecordedBox& box) {
    if (box.text == QString::fromStdString(kClosingMessage)) barAtClosingBox = bar.isVisible();
  };
  w.Click("cmdFilterDB");
  // Keeps later boxes from changing the reading, and keeps the hook from outliving the local
  // variables it refers to.
  w.boxes->onShow = nullptr;
  EXPECT_FALSE(barAtClosingBox) << "the progress bar was still shown under the closing box";

  const QLabel& note = w.Find<QLabel>("staStatusNote");
  ASSERT_TRUE(note.isVisible());
  EXPECT_TRUE(note.autoFillBackground()) << "the panel's text would show through the note";
  // The note lies exactly over the panel, so with its background filled nothing of the panel's
  // text can be seen.
  EXPECT_EQ(note.geometry(), w.Find<QLabel>("staStatusPanel1").geometry());
  // A picture for people to look at; no check depends on it.
  w.window->grab().save(QStringLiteral(QEL_SCREENSHOT_DIR "/status_bar_after_filter.png"));

  // The filter pass leaves the roster as it was, so a full parse comes first to give the export
  // something to write.
  w.Trigger("mnuActionParseFull");
  w.Export(w.dir.Path() / "players.xls");
  EXPECT_FALSE(note.isVisible()) << "the note still covered the export's text";
  EXPECT_EQ(w.CaptionShown("staStatusPanel1").toStdString(), "Status: Output to XLS Complete");
}

// The setting is read anew for each progress message, and the closing message ignores it. Hence 3
// + 1 boxes when clear, 1 when ticked, and 1 + 1 when ticked at the first.
TEST(MainWindowCommands, TheCheckBoxIsReadBeforeEachMessage) {
  const std::vector<QString> closing = {QString::fromStdString(kClosingMessage)};
  struct Case {
    const char* what;
    bool tickedBefore;
    bool tickAtFirstBox;
    std::size_t boxes;
  } const cases[] = {
      {"clear: the three progress messages and the closing one", false, false, 4},
      {"ticked: the closing message alone", true, false, 1},
      // The box stays usable during the pass: ticking it drops the messages still to come.
      {"ticked at the first message: that one and the closing one", false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowHarness w;
    w.Choose(w.Database("c.sds", TwoPlayers()));
    QCheckBox& check = w.Find<QCheckBox>("chkMessage");
    check.setChecked(c.tickedBefore);
    // The hook runs at every box and click() toggles. The first box ticks the check box, which
    // drops the next two messages; the closing box clears it again, when no message is left to be
    // affected.
    if (c.tickAtFirstBox) w.boxes->onShow = [&](const RecordedBox&) { check.click(); };
    w.Click("cmdFilterDB");
    // Must stop the test on failure, since back() needs at least one box.
    ASSERT_EQ(w.boxes->boxes.size(), c.boxes);
    EXPECT_EQ(w.boxes->boxes.back().text, closing.front());
  }
}

TEST(MainWindowCommands, EveryCommandIsOffWhileAPassRunsAndACloseWaitsForItsEnd) {
  WindowHarness w;
  w.Choose(w.Database("c.sds", TwoPlayers()));
  std::vector<std::string> enabled;
  std::vector<bool> visible;
  w.boxes->onShow = [&](const RecordedBox& box) {
    enabled.push_back(w.EnabledCommands());
    visible.push_back(w.window->isVisible());
    // Asks for the close at the first of four boxes, while the pass still has its work ahead. The
    // window must stay visible through the other three and close without being asked again.
    if (box.text.startsWith(QLatin1String("Starting Clean"))) w.window->close();
  };
  w.Click("cmdFilterDB");
  // All four boxes come from inside the pass, the closing one too, so no command is on at any of
  // them. The "Done!" of Parse Full differs: it comes after the pass, with the commands back on.
  EXPECT_EQ(enabled, std::vector<std::string>(4, ""));
  // The pass went on to its closing message and its files; then the window closed.
  EXPECT_EQ(visible, std::vector<bool>(4, true));
  EXPECT_TRUE(std::filesystem::exists(w.outputFolder / "dbout.sds"));
  EXPECT_FALSE(w.window->isVisible());
}

TEST(MainWindowCommands, AFailureShowsOneBoxAndTheWindowStaysUsable) {
  const std::string good = TwoPlayers();
  struct Case {
    const char* what;
    const char* command;
    std::optional<std::string> bytes;  // none: the file does not exist
    std::vector<QString> boxesBefore;  // the notice of the Parse Full button
    // What follows the file's path in the box; the path is put before it when the expected box is
    // built.
    std::string reason;
  } const cases[] = {
      {"Parse Full on a cut header",
       "cmdParseFull",
       good.substr(0, 100),
       {kInaccurate},
       ": byte 103: the file is too short for its campaign header"},
      {"Parse Full on a missing file",
       "cmdParseFull",
       std::nullopt,
       {kInaccurate},
       ": cannot open the file: No such file or directory"},
      {"menu Full on a cut header",
       "mnuActionParseFull",
       good.substr(0, 100),
       {},
       ": byte 103: the file is too short for its campaign header"},
      {"Filter DB on a missing file",
       "cmdFilterDB",
       std::nullopt,
       {},
       ": cannot open the file: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowHarness w;
    // Ticked so that the progress messages of the filter pass cannot mix with the error box.
    w.Find<QCheckBox>("chkMessage").setChecked(true);
    // A good parse first, so that there are panes and a roster to lose. Run from the menu it shows
    // no box, and the list of boxes is still empty when the failing command starts.
    w.Choose(w.Database("good.sds", OnePlayer()));
    w.Trigger("mnuActionParseFull");
    const auto bad = w.dir.Path() / "bad.sds";
    // Without bytes no file is written, and the path names a file that does not exist.
    if (c.bytes) w.Database("bad.sds", *c.bytes);
    w.Choose(bad);
    std::vector<std::string> panesBefore;
    for (Pane pane : kPanes) panesBefore.push_back(w.window->Surface().PaneText(pane));
    const std::string rosterBefore = ExportedRoster(w);

    if (c.command[0] == 'c')
      w.Click(c.command);
    else
      w.Trigger(c.command);
    std::vector<RecordedBox> expected = Boxes(c.boxesBefore);
    expected.push_back({Q(bad) + QString::fromStdString(c.reason), kTitle, MessageIcon::Error});
    EXPECT_EQ(w.boxes->boxes, expected);  // no "Done!" after the failure
    EXPECT_EQ(w.EnabledCommands(), kAllCommands);
    // A failed pass must not replace the roster, not even when it had already begun to read the
    // file.
    EXPECT_EQ(ExportedRoster(w), rosterBefore);
    if (c.bytes) continue;  // a cut header has already replaced the campaign pane
    for (std::size_t i = 0; i < std::size(kPanes); ++i)
      EXPECT_EQ(w.window->Surface().PaneText(kPanes[i]), panesBefore[i]);
  }
}

TEST(MainWindowCommands, PlayerAndMapShowOnlyTheNotInitialisedBox) {
  for (const char* command : {"mnuActionParsePlayer", "mnuActionParseMap"}) {
    SCOPED_TRACE(command);
    WindowHarness w;
    // Leaves the filter pass with its closing box alone, which is cleared below before the command
    // under test.
    w.Find<QCheckBox>("chkMessage").setChecked(true);
    w.Choose(w.Database("c.sds", TwoPlayers()));
    // Both passes are run first, so that the panes, captions and roster hold results that a stray
    // write would change. The chosen file is good, yet the two commands still answer with the
    // error box.
    w.Trigger("mnuActionParseFull");
    w.Click("cmdFilterDB");
    w.boxes->boxes.clear();
    // Panes and captions go into one list, in the same order before and after, so a single
    // comparison covers them all.
    std::vector<std::string> before;
    for (Pane pane : kPanes) before.push_back(w.window->Surface().PaneText(pane));
    for (const char* label : kLabels) before.push_back(w.CaptionShown(label).toStdString());
    const std::string roster = ExportedRoster(w);

    w.Trigger(command);
    EXPECT_EQ(w.boxes->boxes, (std::vector<RecordedBox>{kNotInitialised}));
    std::vector<std::string> after;
    for (Pane pane : kPanes) after.push_back(w.window->Surface().PaneText(pane));
    for (const char* label : kLabels) after.push_back(w.CaptionShown(label).toStdString());
    EXPECT_EQ(after, before);
    EXPECT_EQ(ExportedRoster(w), roster);
  }
}

TEST(MainWindowCommands, OnlyAFullParseReplacesTheRoster) {
  WindowHarness w;
  w.Find<QCheckBox>("chkMessage").setChecked(true);
  const auto one = w.Database("one.sds", OnePlayer());
  const auto two = w.Database("two.sds", TwoPlayers());
  // Each roster is taken from the oracle, not from the window, so the checks below do not rest on
  // the code they test.
  const std::string oneRoster = RunOracle(one, "Full", w.dir.Path()).exportText;
  const std::string twoRoster = RunOracle(two, "Full", w.dir.Path()).exportText;
  // With equal rosters the test could not tell which file the export came from.
  ASSERT_NE(oneRoster, twoRoster);

  w.Choose(one);
  w.Trigger("mnuActionParseFull");
  w.Choose(two);
  // The filter pass reads the second file, but both the export and the player pane must still show
  // the first one's full parse.
  w.Click("cmdFilterDB");
  EXPECT_EQ(ExportedRoster(w), oneRoster);
  EXPECT_NE(w.window->Surface().PaneText(Pane::txtPlayerInfo).find("Ann"), std::string::npos);
  w.Trigger("mnuActionParseFull");
  EXPECT_EQ(ExportedRoster(w), twoRoster);
}

TEST(MainWindowCommands, ExitClosesTheWindowAndSaveResultsDoesNothing) {
  WindowHarness w;
  // The menu entry exists but has no effect: no box, no file dialog, and the window stays open.
  w.Trigger("mnuFileSaveResults");
  EXPECT_TRUE(w.window->isVisible());
  EXPECT_TRUE(w.boxes->boxes.empty());
  EXPECT_TRUE(w.dialogs->requests.empty());
  w.Trigger("mnuFileExit");
  EXPECT_FALSE(w.window->isVisible());
}

TEST(MainWindowCommands, AboutOpensTheAboutBoxModallyOverTheWindow) {
  WindowHarness w;
  QString caption;
  QWidget* parent = nullptr;
  // Copies what the checks need while the dialog exists, since it is gone by the time Trigger
  // returns.
  w.onModal = [&](QDialog& about) {
    caption = about.windowTitle();
    parent = about.parentWidget();
  };
  w.Trigger("mnuHelpAbout");
  EXPECT_EQ(caption, "About QELV7DBParser");
  EXPECT_EQ(parent, w.window.get());
  // Released when it closes.
  EXPECT_EQ(w.window->findChild<QDialog*>(QStringLiteral("frmAbout")), nullptr);
}

}  // namespace
}  // namespace qel::test
