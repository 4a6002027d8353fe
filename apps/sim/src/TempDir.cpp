#include "sim/TempDir.h"

#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace fs = std::filesystem;

namespace sim {

TempDir::TempDir() {
    // mkdtemp makes the folder atomically with a fresh name, readable by its owner only.
    std::string pattern = (fs::temp_directory_path() / "glimmerfall-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder in " + fs::temp_directory_path().string());
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace sim
