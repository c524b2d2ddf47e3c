// The workbook as spreadsheets read it: LibreOffice Calc (headless) and openpyxl read each
// database's workbook and find the cells, their types and the sheet of the tab-separated export
// of the same roster (read_workbooks.py, one Calc run for all of them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "database_builder.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// Names holding every byte from 0x20 to 0xFF, sixteen to a player, and the numbers' extremes.
std::string EveryByteDatabase() {
  sds::DatabaseBuilder builder;
  builder.Header();
  for (int first = 0x20; first <= 0xF0; first += 16) {
    std::string bytes;
    for (int b = first; b < first + 16; ++b) bytes += static_cast<char>(b);
    builder.Character({.id = static_cast<std::uint32_t>(first),
                       .ships = {{bytes, "T" + bytes}},
                       .playerName = bytes,
                       .glicko = 0x7FFFFFFFu,
                       .curPrestige = 0x80000000u,
                       .lifePrestige = static_cast<std::uint32_t>(-first),
                       .account = "a" + bytes,
                       .ip = bytes});
  }
  // A text that looks like an escape of the workbook's XML stays itself; control characters,
  // which the workbook holds as such escapes, come back.
  builder.Character({.id = 1,
                     .playerName = "_x0041_ and _X0041_ and _x004",
                     .account = "escape",
                     .ip = "\x01\x1F"});
  return builder.Bytes();
}

std::string PlayersDatabase(int players) {
  sds::DatabaseBuilder builder;
  builder.Header();
  for (int i = 1; i <= players; ++i)
    builder.Character({.id = static_cast<std::uint32_t>(i),
                       .playerName = "P" + std::to_string(i),
                       .glicko = static_cast<std::uint32_t>(i),
                       .account = "a" + std::to_string(i)});
  return builder.Bytes();
}

TEST(WorkbookReaders, CalcAndOpenpyxlReadTheCellsOfTheTabSeparatedExport) {
  TempDir dir;
  const auto golden = std::filesystem::path(QEL_GOLDEN_DIR);
  struct Database {
    std::string name;
    std::filesystem::path file;
  };
  std::vector<Database> databases;
  for (const char* name :
       {"accounts_merge", "ai_retention", "header_texts", "map_3x2", "realistic_campaign"})
    databases.push_back({name, golden / (std::string(name) + ".sds")});
  databases.push_back({"every_byte", dir.Write("every_byte.sds", EveryByteDatabase())});
  databases.push_back({"players_32767", dir.Write("players_32767.sds", PlayersDatabase(32767))});
  databases.push_back({"players_32768", dir.Write("players_32768.sds", PlayersDatabase(32768))});

  const auto exports = dir.Path() / "exports";
  std::filesystem::create_directory(exports);
  for (const Database& d : databases) {
    for (const char* extension : {".xls", ".xlsx"}) {
      const auto out = exports / (d.name + extension);
      const QeldbResult r = Qeldb({"players", d.file.string(), "--out", out.string()});
      ASSERT_EQ(r.code, 0) << out << ": " << r.err;
    }
  }
  const auto log = dir.Path() / "readers.log";
  const std::string command = std::string(QEL_PYTHON) + " " + QEL_READ_WORKBOOKS + " '" +
                              exports.string() + "' >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << ReadWholeFile(log);
  std::cout << ReadWholeFile(log);
}

}  // namespace
}  // namespace qel::test
