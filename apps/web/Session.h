// The page's session mode: one runner script played on a fresh game, frame
// by frame with the game's fixed step, on the page's own host (the page
// installs a quiet host object for it first) and file system, with the
// runner's trace and dumps written to a folder of the page's file system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace eng::web {
class JsHost;
}

namespace page {

struct SessionOptions {
    std::string lang = "en";
    std::uint32_t seed = 1;
};

// The folder the session writes its trace (trace.txt) and dumps in, emptied
// first; dumps are named relative to it.
inline const std::filesystem::path kSessionFolder = "/session";

// Returns the runner's exit status: 0 when the script ran to its end, 2 for
// a bad script line (nothing ran), 1 for another failure; error says why.
int playSession(eng::web::JsHost& host, const std::string& script, const std::string& name,
                const SessionOptions& options, std::string& error);

} // namespace page
