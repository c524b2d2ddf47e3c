// What the window takes from its command line: one database file at most, which a file manager
// passes when a database is opened with the program.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qel {

struct StartArguments {
  // As the open dialog would give it: an absolute path, not looked at yet.
  std::optional<QString> inputFile;
  // Not empty when the command line cannot be used; the program then says so and ends.
  QString problem;
};

// arguments as QCoreApplication gives them: the program first, Qt's own options taken out. An
// empty argument is no file, as a launcher passes one for a file it was not given.
StartArguments ReadStartArguments(const QStringList& arguments);

}  // namespace qel
