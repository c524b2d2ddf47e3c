// A table as tab-separated text, for the clipboard.
#pragma once

#include <QString>

class QAbstractItemModel;

namespace qel {

// A line of the column headers, then one line per row in the model's order, each ending in
// "\n"; every field escaped as the deletion manifest escapes its fields (tabs, line breaks and
// other control characters as backslash sequences).
QString TabSeparatedText(const QAbstractItemModel& model);

}  // namespace qel
