// qeldb.exe on a console: Ctrl+C stops a pass as SIGINT does (exit 130), its
// temporaries removed and the old outputs kept. Needs a console: the Windows stage runs it on a
// terminal of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "campaign_generator.h"
#include "output_file_system.h"
#include "test_parser.h"
#include "windows_program_path.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

TEST(ConsoleInterrupt, CtrlCStopsAPassAndKeepsTheOldOutputs) {
  ASSERT_NE(::GetConsoleWindow(), nullptr) << "no console: run this on a terminal";
  TempDir dir;
  sds::GeneratorOptions options;
  options.sizeMb = 64;  // a pass long enough to be caught while it writes
  const fs::path input = dir.Write("big.sds", sds::GenerateCampaign(options).bytes);
  struct Case {
    const char* what;
    DWORD event;
  } const cases[] = {
      {"Ctrl+C", CTRL_C_EVENT},
      // Ctrl+Break takes the same way; Wine sends it only to a process group of its own, which
      // would leave the pass without the console it needs.
  };
  for (const Case& c : cases) {
    const fs::path out = dir.Path() / (std::string("out ") + c.what);
    fs::create_directory(out);
    std::ofstream(out / "dbout.sds") << "old dbout";
    const fs::path errFile = dir.Path() / "stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE err = ::CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = err;
    startup.hStdError = err;
    std::wstring commandLine = L"\"" + QeldbProgramPath() + L"\" filter \"" + input.wstring() +
                               L"\" --out \"" + out.wstring() + L"\" --quiet";
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 nullptr, &startup, &process))
        << c.what;
    // Sent to every process on the console, this one too, which lets it pass.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    // The pass holds the output folder from its start until its outputs are in place: once the
    // folder is held, the pass is under way, its own handler in place, whatever the machine's
    // speed.
    OutputFileSystem system;
    int folder = -1;
    ASSERT_EQ(system.OpenFolder(out.string(), folder), 0) << c.what;
    for (int lock = -1; ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;) {
      if (system.LockFolder(folder, lock) == EWOULDBLOCK) break;
      system.UnlockFolder(lock);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    system.CloseFolder(folder);
    ASSERT_EQ(::WaitForSingleObject(process.hProcess, 0), WAIT_TIMEOUT)
        << c.what << ": the pass ended before it could be interrupted";
    EXPECT_TRUE(::GenerateConsoleCtrlEvent(c.event, 0)) << c.what << ": " << ::GetLastError();
    ::WaitForSingleObject(process.hProcess, 60'000);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(err);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the event reaches us too
    ::SetConsoleCtrlHandler(nullptr, FALSE);

    EXPECT_EQ(code, 130u) << c.what;
    EXPECT_EQ(ReadWholeFile(errFile),
              input.string() + ": the pass was interrupted (SIGINT); nothing was written\n")
        << c.what;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++entries;
    EXPECT_EQ(entries, 1u) << c.what << ": only the old dbout.sds, no temporary";
    EXPECT_TRUE(ReadWholeFile(out / "dbout.sds") == "old dbout")
        << c.what << ": dbout.sds replaced";
  }
}

}  // namespace
}  // namespace qel::test
