// Runs the built programs from tests without a shell: the arguments go to the
// program as they are, so nothing needs quoting. SimHarness runs the headless
// runner on a script in a scratch folder of its own and reads back the exit
// status, the trace, standard error and the dumps.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace supporttest {

namespace fs = std::filesystem;
// A parsed dump; its objects keep the order of their fields.
using Json = nlohmann::ordered_json;

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& text);
std::vector<std::string> splitLines(const std::string& text);
// A trace line without its time.
std::string untimed(const std::string& line);

struct ProcessOptions {
    // The working folder; the test process's own when empty.
    fs::path dir;
    // Standard input; /dev/null when absent.
    std::optional<std::string> input;
    // Environment variables the program does not get.
    std::vector<std::string> unset;
    // Environment variables the program gets besides ("NAME=VALUE"; they
    // replace one of the same name).
    std::vector<std::string> set;
    // Runs on a thread of its own once the program has started, with its
    // process id (to signal it, say); it must return by itself, and the
    // program's end is awaited only after it has.
    std::function<void(int pid)> whileRunning;
    // The program is killed after this long; zero waits for it however long.
    std::chrono::milliseconds timeout{0};
};

struct ProcessResult {
    // The exit status; 128 + N when signal N ended the program (as a shell
    // shows it); -1 when it could not be started (err says why).
    int status = -1;
    bool timedOut = false;
    std::string out;
    std::string err;
};

ProcessResult runProgram(const fs::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// A fresh folder below the temporary folder, removed again when the test
// passed and kept for a look when it failed.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// One run of the runner.
struct SimRun : ProcessResult {
    // The trace: the --trace file when the run named a regular file, else
    // standard output.
    std::string trace;

    std::vector<std::string> lines() const { return splitLines(trace); }
    // Trace lines without their times.
    std::vector<std::string> untimedLines() const;
    // Trace lines of one kind ("scene", "store", ...), with their times.
    std::vector<std::string> kind(const std::string& k) const;
    // Whether the trace has this whole line (with its time).
    bool has(const std::string& line) const;
    // How often the trace has this line without its time.
    long count(const std::string& untimedLine) const;
};

class SimHarness {
  public:
    explicit SimHarness(const std::string& name = "sim") : scratch_(name) {}

    // The runner's working folder: scripts, stores, traces and dumps with a
    // relative path are here.
    const fs::path& dir() const { return scratch_.path(); }
    static fs::path binary();
    // A scenario of tests/scenarios by its file name.
    static fs::path scenario(const std::string& fileName);

    SimRun run(const std::vector<std::string>& args, ProcessOptions options = {}) const;
    // Writes the text to script.txt and runs it; the script comes last.
    SimRun script(const std::string& text, std::vector<std::string> args = {},
                  ProcessOptions options = {}) const;

    void write(const std::string& name, const std::string& text) const { writeFile(dir() / name, text); }
    std::string read(const std::string& name) const { return readFile(dir() / name); }
    bool exists(const std::string& name) const { return fs::exists(dir() / name); }

    // A dump the run wrote, parsed.
    Json dump(const std::string& name) const { return Json::parse(read(name)); }
    // A node of a dump by its path, or null. The dump must outlive the
    // pointer: a node points into its arrays.
    static const Json* node(const Json& dump, const std::string& path);
    static const Json* node(Json&&, const std::string&) = delete;

  private:
    ScratchDir scratch_;
};

} // namespace supporttest
