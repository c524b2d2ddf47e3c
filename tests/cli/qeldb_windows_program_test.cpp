// qeldb.exe started as a Windows program: its arguments from the wide command line, its
// standard output in binary mode (CR LF exactly as the pane holds it), LF ending every line of
// standard error.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bad_input_texts.h"
#include "output_file_system.h"
#include "qeldb_runner.h"
#include "test_parser.h"
#include "utf8_path.h"
#include "windows_program_path.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

struct ProgramResult {
  DWORD code = 0;
  std::string out, err;
};

// Runs qeldb.exe with a command line of wide text, standard output and error into files.
ProgramResult RunProgram(const std::wstring& arguments, const fs::path& folder) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const fs::path outFile = folder / "stdout.txt", errFile = folder / "stderr.txt";
  auto create = [&](const fs::path& file) {
    return ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const HANDLE out = create(outFile), err = create(errFile);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring commandLine = L"\"" + QeldbProgramPath() + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  ProgramResult result;
  if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, 60'000);
    ::GetExitCodeProcess(process.hProcess, &result.code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
  } else {
    ADD_FAILURE() << "qeldb.exe cannot be started: error " << ::GetLastError();
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
  result.out = ReadWholeFile(outFile);
  result.err = ReadWholeFile(errFile);
  return result;
}

TEST(QeldbProgram, TakesWideArgumentsAndWritesBytesAsTheyAre) {
  TempDir dir;
  const fs::path folder = dir.Path() / L"Kampagne Ωμέγα 日本";
  fs::create_directory(folder);
  const fs::path input = folder / L"Größe.sds";
  const std::string bytes = kH + sds::CharacterRecord({.id = 7}) + sds::ShipRecord(7);
  std::ofstream(input, std::ios::binary) << bytes;
  const std::wstring quoted = L"\"" + input.wstring() + L"\"";

  // The players pane: CR LF inside, nothing added; the same bytes as the pass in this process.
  const QeldbResult inProcess =
      Qeldb({"report", dir.Write("same.sds", bytes).string(), "--pane", "players"});
  ASSERT_EQ(inProcess.code, 0) << inProcess.err;
  ASSERT_NE(inProcess.out.find("\r\n"), std::string::npos);
  const ProgramResult pane = RunProgram(L"report " + quoted + L" --pane players", dir.Path());
  EXPECT_EQ(pane.code, 0u) << pane.err;
  EXPECT_EQ(pane.out, inProcess.out) << "CR LF kept as it is, never doubled";
  EXPECT_EQ(pane.err, "");

  const ProgramResult filter =
      RunProgram(L"filter " + quoted + L" --out \"" + folder.wstring() + L"\" --quiet", dir.Path());
  EXPECT_EQ(filter.code, 0u) << filter.err;
  EXPECT_EQ(filter.err, Closing(2, 0)) << "every line of standard error ends with LF alone";
  EXPECT_TRUE(fs::exists(folder / L"dbout.sds"));

  const ProgramResult missing =
      RunProgram(L"report \"" + (folder / L"Fehlt ß.sds").wstring() + L"\"", dir.Path());
  EXPECT_EQ(missing.code, 1u);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, Utf8Of(folder / L"Fehlt ß.sds") +
                             ": cannot open the file: No such file or directory\n");

  const ProgramResult usage = RunProgram(L"report", dir.Path());
  EXPECT_EQ(usage.code, 2u) << usage.err;
}

// The folder's lock is a named mutex: a pass in another process waits for it, then gives up, and
// no lock file is ever left in the folder.
TEST(QeldbProgram, APassInAnotherProcessWaitsForTheFolderLockThenGivesUp) {
  TempDir dir;
  const fs::path input = dir.Write("campaign.sds", kH + sds::CharacterRecord({.id = 7}));
  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  const std::wstring command =
      L"filter \"" + input.wstring() + L"\" --out \"" + out.wstring() + L"\" --quiet";
  {
    OutputFileSystem system;
    int folder = -1, lock = -1;
    ASSERT_EQ(system.OpenFolder(out.string(), folder), 0);
    ASSERT_EQ(system.LockFolder(folder, lock), 0);
    const ProgramResult waited = RunProgram(command, dir.Path());
    system.UnlockFolder(lock);
    system.CloseFolder(folder);
    EXPECT_EQ(waited.code, 1u);
    EXPECT_EQ(waited.err, input.string() + ": another pass is writing into " + out.string() + "\n");
    EXPECT_TRUE(fs::is_empty(out)) << "nothing written, no lock file left";
  }
  const ProgramResult after = RunProgram(command, dir.Path());
  EXPECT_EQ(after.code, 0u) << after.err;
  for (const auto& entry : fs::directory_iterator(out))
    EXPECT_NE(entry.path().filename().string().substr(0, 7), ".qeldb-") << entry.path();
}

}  // namespace
}  // namespace qel::test
