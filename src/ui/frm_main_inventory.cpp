// frmMain's Database Inventory command: the inventory taken on the pass's thread, then shown.
#include "frm_inventory.h"
#include "frm_main.h"
#include "inventory.h"
#include "record_walker.h"

namespace qel {

void frmMain::ShowInventory() {
  DatabaseInventory inventory;
  bool taken = false;
  const bool completed = RunPass([&] {
    // A walker of its own: the window's parser and what it last found stay as they are.
    RecordWalker walker(surface_.get());
    walker.Init(surface_.get(), this, global_.InputFileName());
    if (walker.IsInitialized()) TakeInventoryNext(walker, kDefaultTop, inventory);
    walker.ParseFile("FilterDB");  // without a file, only the not-initialised box
    taken = walker.IsInitialized();
  });
  if (!completed || !taken) return;
  frmInventory dialog(inventory, QString::fromStdString(global_.InputFileName()), this);
  services_.runModal(dialog);
}

}  // namespace qel
