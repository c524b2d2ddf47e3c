// Output to CSV: the save dialog, the exact file, the status text, and failures that leave no
// new file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "oracle.h"
#include "test_databases.h"
#include "window_harness.h"

namespace qel::test {
namespace {

// Drives the window through choosing a database, a full parse and an export, with scripted file
// dialogs and recorded boxes, then compares the written file byte for byte. The export takes its
// players from the last full parse, so the parse has to be triggered first; without one the export
// is refused. Failures must give exactly one box, leave the status text alone and keep whatever
// stood at the target before. This header has fifteen columns, and it is the entire file when the
// roster is empty.
const std::string kHeader =
    "account_name\tcur_prestige\tglicko\tip\tlife_prestige\tnum_accounts\tplayer_name\trace\t"
    "ship1_name\tship1_type\tship2_name\tship2_type\tship3_name\tship3_type\tship_cnt\r\n";

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QString Status(WindowHarness& w) { return w.Find<QLabel>("staStatusPanel1").text(); }

// An output layer whose writes fail, as on a full disk.
class FullDisk : public OutputFileSystem {
 public:
  int Write(int, const char*, std::size_t, std::size_t& written) override {
    written = 0;
    return 28;  // ENOSPC
  }
  int WriteAt(int, const char*, std::size_t, std::int64_t, std::size_t& written) override {
    written = 0;
    return 28;
  }
};

TEST(OutputCSV, WritesTheRosterAsTheFileHoldsIt) {
  WindowHarness w;
  const auto db = w.Database("c.sds", TwoPlayers());
  w.Choose(db);
  w.Trigger("mnuActionParseFull");
  const auto path = w.dir.Path() / "players.xls";
  w.Export(path);

  const FileDialogRequest& request = w.dialogs->requests.back();
  EXPECT_EQ(request.form, FileDialogRequest::Form::Save);
  EXPECT_EQ(request.nameFilters,
            QStringList({"Tab Delimited Excel File (*.xls)", "Excel Workbook (*.xlsx)"}));
  EXPECT_EQ(request.defaultSuffix, "xls");
  // The one dialog, opening on the last name chosen in it.
  EXPECT_EQ(request.fileName, Q(db));
  EXPECT_EQ(ReadWholeFile(path),
            kHeader +
                "zoe\t0\t1500\t10.1.1.1\t0\t1\tZo\xEB\tDraketh\tWing\tKite\t\t\t\t\t1\r\n"
                "euro\t0\t0\t10.2.2.2\t7\t1\t\x80uro\tSolvane\tShip\tFighter\t\t\t\t\t1\r\n");
  EXPECT_EQ(Status(w), "Status: Output to XLS Complete");
  EXPECT_TRUE(w.boxes->boxes.empty());
}

TEST(OutputCSV, ANameWithoutExtensionGetsXlsAndAFileIsReplacedWithoutAQuestion) {
  WindowHarness w;
  w.Choose(w.Database("c.sds", OnePlayer()));
  w.Trigger("mnuActionParseFull");
  const auto path = w.dir.Path() / "players.xls";
  w.Database("players.xls", "an older export, longer than the new one will be\r\n");
  w.Export(w.dir.Path() / "players");
  // Only the start is compared with the header, as the player's row follows it; the next check
  // looks for that row by the name between its tabs.
  EXPECT_EQ(ReadWholeFile(path).substr(0, kHeader.size()), kHeader);
  EXPECT_NE(ReadWholeFile(path).find("\tAnn\t"), std::string::npos);
  EXPECT_TRUE(w.boxes->boxes.empty());
  // The dialog keeps the name with its extension.
  w.Export(w.dir.Path() / "again.xls");
  // The request is recorded before its answer is applied. The second dialog therefore opens on
  // players.xls, the completed name of the first export, and not on again.xls.
  EXPECT_EQ(w.dialogs->requests.back().fileName, Q(path));
}

// The second filter writes the roster as a workbook, the one qeldb writes for the same file, and
// a name without an extension gets the filter's.
TEST(OutputCSV, TheWorkbookFilterWritesAWorkbook) {
  WindowHarness w;
  const auto db = w.Database("c.sds", TwoPlayers());
  w.Choose(db);
  w.Trigger("mnuActionParseFull");
  w.Export(w.dir.Path() / "players", 1);
  const auto path = w.dir.Path() / "players.xlsx";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(ReadWholeFile(path) == RunOracle(db, "Full", w.dir.Path()).workbookBytes)
      << "the window's workbook differs from the export of the same roster";
  EXPECT_EQ(Status(w), "Status: Output to XLS Complete");
  EXPECT_TRUE(w.boxes->boxes.empty());
  // The next showing opens on that name, and its first filter is the tab-delimited file again.
  w.Export(w.dir.Path() / "again");
  EXPECT_EQ(w.dialogs->requests.back().fileName.toStdString(), Q(path).toStdString());
  EXPECT_EQ(ReadWholeFile(w.dir.Path() / "again.xls").substr(0, kHeader.size()), kHeader);
}

TEST(OutputCSV, CancellingChangesNothing) {
  WindowHarness w;
  const auto db = w.Database("c.sds", OnePlayer());
  w.Choose(db);
  w.Trigger("mnuActionParseFull");
  w.dialogs->answers = {ScriptedFileDialogs::kCancel};
  w.Click("cmdOutputCSV");
  EXPECT_EQ(Status(w), "Status: None");
  EXPECT_TRUE(w.boxes->boxes.empty());
  // The iterator does not descend into folders, so the output folder counts as one entry whatever
  // it holds. A third entry would be a file left by the cancelled export.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(w.dir.Path()), {}), 2);  // c.sds, out
  w.dialogs->answers = {ScriptedFileDialogs::kCancel};
  w.Click("cmdOutputCSV");
  // The second dialog still opens on the database's name, so a cancelled dialog does not replace
  // the remembered one.
  EXPECT_EQ(w.dialogs->requests.back().fileName, Q(db));
}

TEST(OutputCSV, AnEmptyRosterExportsTheHeaderAloneAsASuccess) {
  struct Case {
    const char* what;
    bool chooseFile;
  } const cases[] = {
      {"a full parse that found no players", true},
      {"a full parse that met the not-initialised error", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowHarness w;
    // Without a chosen file the parse runs into its error, yet it counts as a full parse with an
    // empty roster. That is what separates this case from the refusal given when no parse was run
    // at all.
    if (c.chooseFile) w.Choose(w.Database("c.sds", NoPlayers()));
    w.Trigger("mnuActionParseFull");
    // The parse may have shown boxes of its own; dropping them lets the last check speak for the
    // export alone.
    w.boxes->boxes.clear();
    const auto path = w.dir.Path() / "empty.xls";
    w.Export(path);
    EXPECT_EQ(ReadWholeFile(path), kHeader);
    EXPECT_EQ(Status(w), "Status: Output to XLS Complete");
    EXPECT_TRUE(w.boxes->boxes.empty());
  }
}

TEST(OutputCSV, FailuresShowOneBoxAndLeaveNoNewFile) {
  struct Case {
    const char* what;
    bool fullParse;
    bool fullDisk;
    // The path exported to, in the harness's folder: "@" stands for the database itself.
    const char* target;
    std::string oldContent;  // of the target before; empty: there is none
    std::string reason;      // after the path the box names; empty: not checked word by word
  } const cases[] = {
      {"no full parse yet", false, false, "players.xls", "",
       ": No players to export: run a full parse first."},
      {"no full parse yet, a file of that name stays", false, false, "players.xls", "old\r\n",
       ": No players to export: run a full parse first."},
      {"the input database itself", true, false, "@", "",
       ": is the input file itself; it is never written over"},
      {"a folder that does not exist", true, false, "no/players.xls", "", ""},
      {"a full disk, an older export stays", true, true, "players.xls", "old\r\n", ""},
  };
  // Under either filter: the workbook meets every failure as the tab-delimited file does.
  for (const Case& c : cases)
    for (const int filter : {0, 1}) {
      SCOPED_TRACE(c.what + std::string(filter == 0 ? " (tab-delimited)" : " (workbook)"));
      std::unique_ptr<WindowHarness> harness;
      if (c.fullDisk) {
        // The window takes its output layer when it loads.
        harness = std::make_unique<WindowHarness>();
        WindowServices services;
        services.messageBoxes = harness->boxes;
        services.fileDialogs = harness->dialogs;
        services.fileSystem = std::make_shared<FullDisk>();
        harness->window = std::make_unique<frmMain>(harness->global, services);
      } else {
        harness = std::make_unique<WindowHarness>();
      }
      WindowHarness& w = *harness;
      const std::string dbBytes = OnePlayer();
      const auto db = w.Database("c.sds", dbBytes);
      const auto target = std::string(c.target) == "@" ? db : w.dir.Path() / c.target;
      if (!c.oldContent.empty()) w.Database(c.target, c.oldContent);
      w.Choose(db);
      if (c.fullParse) w.Trigger("mnuActionParseFull");
      w.Export(target, filter);

      ASSERT_EQ(w.boxes->boxes.size(), 1u);
      const RecordedBox& box = w.boxes->boxes.front();
      EXPECT_EQ(box.title, "QELV7DBParser");
      EXPECT_EQ(box.icon, MessageIcon::Error);
      if (!c.reason.empty()) {
        EXPECT_EQ(box.text, Q(target) + QString::fromStdString(c.reason));
      }
      EXPECT_EQ(Status(w), "Status: None");
      EXPECT_EQ(ReadWholeFile(db), dbBytes);
      if (!c.oldContent.empty()) {
        EXPECT_EQ(ReadWholeFile(target), c.oldContent);
      } else if (target != db) {
        EXPECT_FALSE(std::filesystem::exists(target));
      }
      // Nothing half-written is left beside the target.
      for (const auto& entry : std::filesystem::directory_iterator(w.dir.Path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

TEST(OutputCSV, ARosterOf32768PlayersWritesEveryLine) {
  WindowHarness w;
  sds::DatabaseBuilder builder;
  builder.Header();
  // 32768 is one more than the largest signed 16-bit number, so a row counter of that width would
  // overflow on the last player.
  constexpr int kPlayers = 32768;
  for (int i = 1; i <= kPlayers; ++i)
    builder.Character({.id = static_cast<std::uint32_t>(i),
                       .playerName = "P",
                       .account = "a" + std::to_string(i)});
  w.Choose(w.Database("c.sds", builder.Bytes()));
  w.Trigger("mnuActionParseFull");
  const auto path = w.dir.Path() / "all.xls";
  w.Export(path);
  const std::string text = ReadWholeFile(path);
  // The header ends in a line feed too, hence one more than the players: 32769.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kPlayers + 1);
  // The leading line break shows that the last account starts a row of its own, and is not found
  // inside another field.
  EXPECT_NE(text.find("\r\na32768\t"), std::string::npos);
  EXPECT_TRUE(w.boxes->boxes.empty());
}

}  // namespace
}  // namespace qel::test
