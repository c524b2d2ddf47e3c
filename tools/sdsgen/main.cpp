// sdsgen: writes a synthetic campaign database and prints what it holds, one count per line.
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "campaign_generator.h"
#include "command_line.h"
#include "console_output.h"
#include "output_commit.h"
#include "output_targets.h"
#include "program_arguments.h"
#include "utf8_path.h"

namespace {

namespace cli = qel::cli;

// Command-line text becomes generator options, the options become a whole database in memory, and
// that image is committed to the target before its counts go to standard output. Control runs in
// two stages, each with its own error handling: reading and validating the options, where any
// failure exits with 2, then generating and writing, where only rejected options exit with 2 and
// other failures with 1. Nothing is written until the options have passed validation and the full
// image exists. The defaults quoted in the usage text are typed by hand, so they have to be
// changed together with the initializers in GeneratorOptions.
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
    "  -h, --help              this text\n"
    "  -V, --version           the program's version\n";

// Marks command-line text that cannot be accepted. Its message goes to the user after the program
// name, so it should name the option at fault.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
T ParseNumber(std::string_view text, std::string_view option) {
  // The whole text has to be one number that fits T. "12k" stops from_chars before the end, " 12"
  // and "+12" do not start a number, and 4294967296 overflows a 32-bit T; all three give the same
  // error.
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
  // The first dash splits the text: "300-2400" gives lo 300 and hi 2400. A leading dash leaves an
  // empty minimum, and "1-2-3" leaves "2-3" as the maximum, so ParseNumber refuses both. Whether
  // lo exceeds hi is not checked here.
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    lo = hi = ParseNumber<std::uint32_t>(text, option);
    return;
  }
  lo = ParseNumber<std::uint32_t>(text.substr(0, dash), option);
  hi = ParseNumber<std::uint32_t>(text.substr(dash + 1), option);
}

// The options sdsgen takes, each with a value.
const cli::OptionRules kRules{
    {"out", "seed", "players", "accounts", "ai", "ships-per-char", "ship-bytes", "orphan-ships",
     "map", "news", "missions", "tension", "unknown", "size-mb"},
    {}};

// The generator's options from the parsed command line. Throws UsageError.
sds::GeneratorOptions OptionsOf(const cli::CommandLine& line) {
  if (!line.operands.empty()) throw UsageError("unexpected operand '" + line.operands[0] + "'");
  // Starts from the defaults, so an option that is not given keeps its initializer. For accounts
  // that means staying empty, which differs from an explicit 0.
  sds::GeneratorOptions o;
  for (const auto& [option, text] : line.options) {
    // Options are keyed without dashes; the prefix is put back so that errors show what the user
    // typed.
    const std::string name = "--" + option;
    const std::string_view v = text;
    if (option == "seed") {
      o.seed = ParseNumber<std::uint64_t>(v, name);
    } else if (option == "players") {
      o.players = ParseNumber<std::uint32_t>(v, name);
    } else if (option == "accounts") {
      o.accounts = ParseNumber<std::uint32_t>(v, name);
    } else if (option == "ai") {
      o.ai = ParseNumber<std::uint32_t>(v, name);
    } else if (option == "ships-per-char") {
      ParseRange(v, name, o.shipsPerCharMin, o.shipsPerCharMax);
    } else if (option == "ship-bytes") {
      ParseRange(v, name, o.shipBytesMin, o.shipBytesMax);
    } else if (option == "orphan-ships") {
      o.orphanShips = ParseNumber<std::uint32_t>(v, name);
    } else if (option == "map") {
      // "40x30" splits at index 2 into 40 and 30. A second x, as in "40x30x2", stays in the second
      // part and fails there as not a number.
      const std::size_t x = v.find_first_of("xX");
      if (x == v.npos) throw UsageError("--map: expected AxB, got '" + text + "'");
      o.mapA = ParseNumber<std::uint32_t>(v.substr(0, x), name);
      o.mapB = ParseNumber<std::uint32_t>(v.substr(x + 1), name);
    } else if (option == "news") {
      o.news = ParseNumber<std::uint32_t>(v, name);
    } else if (option == "missions") {
      o.missions = ParseNumber<std::uint32_t>(v, name);
    } else if (option == "tension") {
      // Compared as text, so "01" is refused although it is numerically 1.
      if (v != "0" && v != "1") throw UsageError("--tension: 0 or 1");
      o.tension = v == "1";
    } else if (option == "unknown") {
      o.unknown = ParseNumber<std::uint32_t>(v, name);
    } else if (option == "size-mb") {
      o.sizeMb = ParseNumber<double>(v, name);
    }
  }
  // The loop passes over "out" because it is no generator option. This check is what lets main
  // call at("out") later without it throwing.
  const auto out = line.options.find("out");
  if (out == line.options.end() || out->second.empty()) throw UsageError("--out FILE is required");
  return o;
}

// Through the program's output writer: the database is replaced whole (written beside its
// target, flushed, read back and checked, renamed over it) or left as it was.
void WriteWhole(const std::string& path, const std::string& bytes) {
  // The path is UTF-8, as the program's arguments are on every system.
  const std::filesystem::path target = qel::PathOf(path);
  qel::OutputFileSystem fs;
  qel::OutputCommit commit(fs, qel::FolderOf(target), {target}, std::string());
  commit.Commit({qel::OutputFile{target, {bytes}}});
}

}  // namespace

int main(int argc, char** argv) {
  qel::SetUpConsoleOutput();
  cli::CommandLine line;
  sds::GeneratorOptions options;
  try {
    if (const auto problem = cli::ParseOptions(qel::ProgramArguments(argc, argv), kRules, line))
      throw UsageError(*problem);
    // Help and version are answered before OptionsOf, which would otherwise demand --out.
    if (line.help) {
      std::cout << kUsage;
      return 0;
    }
    if (line.version) {
      std::cout << cli::VersionLine("sdsgen") << '\n';
      return 0;
    }
    options = OptionsOf(line);
    sds::ValidateOptions(options);
  } catch (const std::exception& e) {
    std::cerr << "sdsgen: " << e.what() << "\nTry 'sdsgen --help'.\n";
    return 2;
  }
  try {
    // Generation finishes before the writer is created, so a failure here leaves an existing
    // target untouched.
    const sds::GeneratedCampaign g = sds::GenerateCampaign(options);
    WriteWhole(line.options.at("out"), g.bytes);
    const sds::CampaignCounts& c = g.counts;
    // Reached only after the commit returns without throwing, so a failed write prints no counts.
    std::cout << "humans " << c.humans << "\nai " << c.ai << "\nai_removed " << c.aiRemoved
              << "\naccounts " << c.accounts << "\nships " << c.ships << "\norphan_ships "
              << c.orphanShips << "\nships_dropped " << c.shipsDropped << "\nmap_a " << c.mapA
              << "\nmap_b " << c.mapB << "\nhexes " << c.hexes << "\nnews " << c.news
              << "\nmissions " << c.missions << "\ntension " << c.tension << "\nunknown "
              << c.unknown << "\nbytes " << c.bytes << "\n";
  } catch (const std::invalid_argument& e) {
    // This handler must stay ahead of the general one, which would also match invalid_argument and
    // exit with 1 instead of 2.
    std::cerr << "sdsgen: " << e.what() << "\nTry 'sdsgen --help'.\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "sdsgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
