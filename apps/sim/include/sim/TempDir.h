// A private folder under the system's temporary folder, removed with
// everything in it when the object goes (a run's throw-away settings store).
#pragma once

#include <filesystem>

namespace sim {

class TempDir {
  public:
    // Throws std::runtime_error when no folder can be made.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace sim
