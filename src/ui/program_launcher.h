// Starting another program by its path, for the About box's system information viewer.
#pragma once

#include <string>

namespace qel {

class IProgramLauncher {
 public:
  virtual ~IProgramLauncher() = default;
  virtual bool FileExists(const std::string& path) = 0;
  // Starts the program with its window shown normally; false when it does not start.
  virtual bool Start(const std::string& path) = 0;
};

class QtProgramLauncher : public IProgramLauncher {
 public:
  bool FileExists(const std::string& path) override;
  bool Start(const std::string& path) override;
};

}  // namespace qel
