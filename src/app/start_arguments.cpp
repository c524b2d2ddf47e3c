// The window's command line.
#include "start_arguments.h"

#include <QDir>
#include <QFileInfo>

namespace qel {

StartArguments ReadStartArguments(const QStringList& arguments) {
  const QStringList operands = arguments.mid(1);
  if (operands.size() > 1)
    return {std::nullopt,
            QStringLiteral("takes one database file at most, not %1 (usage: %2 [FILE])")
                .arg(operands.size())
                .arg(QFileInfo(arguments.value(0)).fileName())};
  if (operands.isEmpty() || operands.front().isEmpty()) return {};
  // Made absolute now, against the folder the window starts in: the folder a pass would read a
  // relative name from, and the form a name chosen in the dialog has (the system's separators).
  return {QDir::toNativeSeparators(QFileInfo(operands.front()).absoluteFilePath()), {}};
}

}  // namespace qel
