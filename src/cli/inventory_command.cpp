// qeldb inventory: what fills a database, printed for reading or as a JSON document.
#include <charconv>

#include "commands.h"
#include "inventory_text.h"
#include "pass_runner.h"
#include "qeldb.h"
#include "standard_input.h"

namespace qel::cli {

// Takes the inventory during a "FilterDB" run: TakeInventoryNext has to come before runner.Run,
// and inventory is read only once Run has returned 0.
int Inventory(const CommandLine& line, const CommandIo& io) {
  if (line.operands.size() != 1) return UsageError(io.err, "inventory needs exactly one FILE");
  if (IsStandardStream(line.operands.front()))
    return UsageError(io.err, "inventory needs a file, not standard input ('-')");
  std::size_t top = kDefaultTop;
  if (const auto option = line.options.find("top"); option != line.options.end()) {
    const std::string& text = option->second;
    // from_chars stops at the first character that does not fit, so "12x" leaves end short of the
    // text's end; "-1" and an empty text fail through ec, as top is unsigned.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), top);
    if (ec != std::errc() || end != text.data() + text.size() || top > 1000000)
      return UsageError(io.err, "--top takes a count from 0 to 1000000, not '" + text + "'");
  }
  // 1 is the value that filter passes for --quiet.
  PassRunner runner(io.err, 1, io.progress);
  DatabaseInventory inventory;
  TakeInventoryNext(runner.Parser(), top, inventory);
  if (const int code = runner.Run(line.operands.front(), "FilterDB")) return code;
  if (line.options.count("json"))
    WriteInventoryJson(io.out, inventory, runner.Parser().CampaignHeaderFields());
  else
    WriteInventoryText(io.out, inventory);
  io.out.flush();
  return kExitOk;
}

}  // namespace qel::cli
