// sdsgen: writes a synthetic campaign database and prints what it holds, one count per line.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "campaign_generator.h"
#include "console_output.h"
#include "output_file_system.h"
#include "program_arguments.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: sdsgen --out FILE [options]\n"
    "Writes a synthetic campaign database (.sds) and prints its counts.\n"
    "\n"
    "  --out FILE              file to write (replaced whole, or left as it was)\n"
    "  --seed N                random seed (1); the same options give the same bytes\n"
    "  --players N             human characters (200)\n"
    "  --accounts N            distinct accounts among them, letter case ignored (3 in 4 players)\n"
    "  --ai N                  AI characters, retention 0..40 (300)\n"
    "  --ships-per-char MIN-MAX  ships of each character (1-5)\n"
    "  --ship-bytes MIN-MAX    size of each ship record (300-2400)\n"
    "  --orphan-ships N        ships whose owner is no character (40)\n"
    "  --map AxB               map grid, A x B <= 32766 (40x30)\n"
    "  --news N                news stories (120)\n"
    "  --missions N            prepared-missions records (25)\n"
    "  --tension 0|1           political tension matrix (1)\n"
    "  --unknown N             records of other classes (30)\n"
    "  --size-mb N             scale the counts to about N MiB (off); ranges stay as given\n"
    "  --help                  this text\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
T ParseNumber(std::string_view text, std::string_view option) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || text.empty()) {
    throw UsageError(std::string(option) + ": not a number: '" + std::string(text) + "'");
  }
  return value;
}

// "MIN-MAX", or "N" for both.
void ParseRange(std::string_view text, std::string_view option, std::uint32_t& lo,
                std::uint32_t& hi) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    lo = hi = ParseNumber<std::uint32_t>(text, option);
    return;
  }
  lo = ParseNumber<std::uint32_t>(text.substr(0, dash), option);
  hi = ParseNumber<std::uint32_t>(text.substr(dash + 1), option);
}

struct Command {
  sds::GeneratorOptions options;
  std::string out;
  bool help = false;
};

Command ParseArgs(const std::vector<std::string_view>& args) {
  Command cmd;
  sds::GeneratorOptions& o = cmd.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inlineValue;
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != name.npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "--help" || name == "-h") {
      cmd.help = true;
      return cmd;
    }
    auto value = [&]() -> std::string_view {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
      return args[++i];
    };
    if (name == "--out") {
      cmd.out = std::string(value());
    } else if (name == "--seed") {
      o.seed = ParseNumber<std::uint64_t>(value(), name);
    } else if (name == "--players") {
      o.players = ParseNumber<std::uint32_t>(value(), name);
    } else if (name == "--accounts") {
      o.accounts = ParseNumber<std::uint32_t>(value(), name);
    } else if (name == "--ai") {
      o.ai = ParseNumber<std::uint32_t>(value(), name);
    } else if (name == "--ships-per-char") {
      ParseRange(value(), name, o.shipsPerCharMin, o.shipsPerCharMax);
    } else if (name == "--ship-bytes") {
      ParseRange(value(), name, o.shipBytesMin, o.shipBytesMax);
    } else if (name == "--orphan-ships") {
      o.orphanShips = ParseNumber<std::uint32_t>(value(), name);
    } else if (name == "--map") {
      const std::string_view v = value();
      const std::size_t x = v.find_first_of("xX");
      if (x == v.npos) throw UsageError("--map: expected AxB, got '" + std::string(v) + "'");
      o.mapA = ParseNumber<std::uint32_t>(v.substr(0, x), name);
      o.mapB = ParseNumber<std::uint32_t>(v.substr(x + 1), name);
    } else if (name == "--news") {
      o.news = ParseNumber<std::uint32_t>(value(), name);
    } else if (name == "--missions") {
      o.missions = ParseNumber<std::uint32_t>(value(), name);
    } else if (name == "--tension") {
      const std::string_view v = value();
      if (v != "0" && v != "1") throw UsageError("--tension: 0 or 1");
      o.tension = v == "1";
    } else if (name == "--unknown") {
      o.unknown = ParseNumber<std::uint32_t>(value(), name);
    } else if (name == "--size-mb") {
      o.sizeMb = ParseNumber<double>(value(), name);
    } else {
      throw UsageError("unknown option '" + std::string(args[i]) + "'");
    }
  }
  if (cmd.out.empty()) throw UsageError("--out FILE is required");
  return cmd;
}

// Writes into a temporary file beside the target and renames it over the target, so that a
// reader never sees half a database.
void WriteWhole(const std::string& path, const std::string& bytes) {
  namespace fs = std::filesystem;
  qel::OutputFileSystem files;
  const fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int handle = -1;
  if (const int error = files.CreateTemp(temp, handle))
    throw std::runtime_error(path + ": " + std::strerror(error));
  auto fail = [&](int err) {
    if (handle >= 0) files.Close(handle);
    files.Remove(temp);
    throw std::runtime_error(path + ": " + std::strerror(err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = files.WriteAt(handle, bytes.data() + done, bytes.size() - done,
                                 static_cast<std::int64_t>(done));
    if (n == -EINTR) continue;
    if (n <= 0) fail(n == 0 ? EIO : static_cast<int>(-n));
    done += static_cast<std::size_t>(n);
  }
  // A plainly created file's mode, not the temporary's 0600.
  if (const int error = files.ChangeMode(handle, files.NewFileMode())) fail(error);
  const int closed = files.Close(handle);
  handle = -1;
  if (closed) fail(closed);
  if (const int error = files.Rename(temp, path)) fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  qel::SetUpConsoleOutput();
  const std::vector<std::string> args = qel::ProgramArguments(argc, argv);
  Command cmd;
  try {
    cmd = ParseArgs(std::vector<std::string_view>(args.begin(), args.end()));
    if (cmd.help) {
      std::cout << kUsage;
      return 0;
    }
    sds::ValidateOptions(cmd.options);
  } catch (const std::exception& e) {
    std::cerr << "sdsgen: " << e.what() << "\nTry 'sdsgen --help'.\n";
    return 2;
  }
  try {
    const sds::GeneratedCampaign g = sds::GenerateCampaign(cmd.options);
    WriteWhole(cmd.out, g.bytes);
    const sds::CampaignCounts& c = g.counts;
    std::cout << "humans " << c.humans << "\nai " << c.ai << "\nai_removed " << c.aiRemoved
              << "\naccounts " << c.accounts << "\nships " << c.ships << "\norphan_ships "
              << c.orphanShips << "\nships_dropped " << c.shipsDropped << "\nmap_a " << c.mapA
              << "\nmap_b " << c.mapB << "\nhexes " << c.hexes << "\nnews " << c.news
              << "\nmissions " << c.missions << "\ntension " << c.tension << "\nunknown "
              << c.unknown << "\nbytes " << c.bytes << "\n";
  } catch (const std::invalid_argument& e) {
    std::cerr << "sdsgen: " << e.what() << "\nTry 'sdsgen --help'.\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "sdsgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
