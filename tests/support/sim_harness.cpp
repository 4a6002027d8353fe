/*
 * Starts a program with posix_spawn, feeds its standard input while draining both outputs through
 * one poll loop, and returns the texts with a shell-style exit status. SimHarness::run builds on
 * that: it runs the binary inside its scratch folder and then decides whether the trace comes from
 * a file or from standard output. The queries on SimRun split that trace afresh at each call, so
 * they hold no state of their own. The scratch folder lives as long as its harness, so files must
 * be read before the harness goes.
 */
#include "sim_harness.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace supporttest {

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text can be read back
    // at once.
    std::ofstream(path, std::ios::binary) << text;
}

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        out.push_back(l);
    }
    return out;
}

// Cuts through the first space, so "0.5 scene Home_screen" gives "scene Home_screen"; a line
// without a space comes back whole.
std::string untimed(const std::string& line) {
    const auto sp = line.find(' ');
    return sp == std::string::npos ? line : line.substr(sp + 1);
}

namespace {

// Both ends close with the object.
struct Pipe {
    // Index 0 is the read end, 1 the write end; -1 marks a closed end, which lets closeEnd be
    // called twice.
    int fd[2] = {-1, -1};
    Pipe() {
        // Close-on-exec keeps these descriptors out of the program, which gets only the dup2
        // copies. Holding the write end of its own input, it would never see end of file.
        if (::pipe2(fd, O_CLOEXEC) != 0) {
            fd[0] = fd[1] = -1;
        }
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return fd[0] >= 0; }
    void closeEnd(int i) {
        if (fd[i] >= 0) {
            ::close(fd[i]);
            fd[i] = -1;
        }
    }
};

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnActions() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnActions() {
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

// Exit code 3 gives 3; an end by SIGKILL (9) gives 137.
int exitStatus(int raw) {
    if (WIFEXITED(raw)) {
        return WEXITSTATUS(raw);
    }
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

} // namespace

ProcessResult runProgram(const fs::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    ProcessResult r;
    // Writing the input of a program that has already ended must not end
    // this one; the program itself gets the default back.
    static const bool sigpipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)sigpipeIgnored;

    Pipe in, out, err;
    if (!in.ok() || !out.ok() || !err.ok()) {
        r.err = std::string("cannot make a pipe: ") + std::strerror(errno);
        return r;
    }
    SpawnActions spawn;
    if (options.input) {
        posix_spawn_file_actions_adddup2(&spawn.actions, in.fd[0], 0);
    } else {
        posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&spawn.actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&spawn.actions, err.fd[1], 2);
    if (!options.dir.empty()) {
        // File actions run before the exec, so a relative program path is looked up from this
        // folder.
        posix_spawn_file_actions_addchdir_np(&spawn.actions, options.dir.c_str());
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // An ignored signal stays ignored across exec, hence the explicit reset; the set takes effect
    // only with the flag below.
    posix_spawnattr_setsigdefault(&spawn.attr, &defaults);
    posix_spawnattr_setflags(&spawn.attr, POSIX_SPAWN_SETSIGDEF);

    const std::string path = program.string();
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of words, which must neither grow nor go away before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    // Names about to be set are dropped from the inherited environment too, so that none appears
    // twice: "LANG=C" drops "LANG".
    std::vector<std::string> replaced = options.unset;
    for (const std::string& entry : options.set) {
        replaced.push_back(entry.substr(0, entry.find('=')));
    }
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const bool dropped = std::any_of(replaced.begin(), replaced.end(), [&](const std::string& name) {
            // The check for '=' makes the whole name count: "PATH" drops "PATH=/bin" but keeps
            // "PATHS=/bin".
            return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
        });
        if (!dropped) {
            env.push_back(*e);
        }
    }
    std::vector<std::string> added = options.set;
    for (std::string& entry : added) {
        env.push_back(entry.data());
    }
    env.push_back(nullptr);

    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, path.c_str(), &spawn.actions, &spawn.attr, argv.data(), env.data());
    // The parent gives up its copies of the program's ends. While it held a write end, reading
    // that output would never reach end of file.
    in.closeEnd(0);
    out.closeEnd(1);
    err.closeEnd(1);
    if (spawned != 0) {
        // posix_spawn returns the error number, so errno is not consulted here.
        r.err = "cannot start " + path + ": " + std::strerror(spawned);
        return r;
    }

    std::thread watcher;
    if (options.whileRunning) {
        watcher = std::thread(options.whileRunning, static_cast<int>(pid));
    }

    // Feed the input and drain both outputs at once, so that neither side
    // waits on a full pipe.
    const std::string input = options.input.value_or("");
    std::size_t written = 0;
    if (!options.input || input.empty()) {
        // With nothing to send, closing the write end gives the program end of file at once.
        in.closeEnd(1);
    } else {
        ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    }
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    char buf[65536];
    // Runs until both outputs reach end of file, which is not the same as the program's exit.
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        for (int fd : {out.fd[0], err.fd[0]}) {
            if (fd >= 0) {
                fds[n++] = {fd, POLLIN, 0};
            }
        }
        if (in.fd[1] >= 0) {
            fds[n++] = {in.fd[1], POLLOUT, 0};
        }
        int wait = -1;
        if (options.timeout.count() > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The cast rounds down, so less than a millisecond left counts as expired.
            if (left.count() <= 0) {
                ::kill(pid, SIGKILL);
                // Whatever was read so far stays in out and err.
                r.timedOut = true;
                break;
            }
            wait = static_cast<int>(left.count());
        }
        // After an interrupted poll every revents is still zero, so the loop below skips them all
        // and the next round polls again.
        if (::poll(fds, n, wait) < 0 && errno != EINTR) {
            ::kill(pid, SIGKILL);
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            // Hang-ups and errors count as ready too: the read or write that follows reports them
            // and closes the end.
            if (fds[i].revents == 0) {
                continue;
            }
            if (fds[i].fd == in.fd[1]) {
                const ssize_t k = ::write(in.fd[1], input.data() + written, input.size() - written);
                if (k > 0) {
                    // A write may take only part: after 4096 of 10000 bytes, the next one starts
                    // at offset 4096.
                    written += static_cast<std::size_t>(k);
                }
                if (k < 0 && errno != EAGAIN && errno != EINTR) {
                    written = input.size(); // the program stopped reading
                }
                if (written == input.size()) {
                    in.closeEnd(1);
                }
                continue;
            }
            const bool isOut = fds[i].fd == out.fd[0];
            const ssize_t k = ::read(fds[i].fd, buf, sizeof buf);
            if (k > 0) {
                (isOut ? r.out : r.err).append(buf, static_cast<std::size_t>(k));
            } else if (k == 0 || (errno != EAGAIN && errno != EINTR)) {
                (isOut ? out : err).closeEnd(0);
            }
        }
    }
    // The program is not reaped before the watcher is done: its id cannot
    // have gone to another process meanwhile.
    if (watcher.joinable()) {
        watcher.join();
    }
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    r.status = exitStatus(raw);
    return r;
}

ScratchDir::ScratchDir(const std::string& name) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, the counter the folders within one
    // process. Leftovers under the same name are cleared first.
    path_ = fs::temp_directory_path() /
            ("gf-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // Looks at failures up to this moment; one reported after the destructor has run does not keep
    // the folder.
    if (::testing::Test::HasFailure()) {
        std::cerr << "kept for a look: " << path_.string() << "\n";
        return;
    }
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which inside a destructor would end
    // the test process.
    fs::remove_all(path_, ec);
}

std::vector<std::string> SimRun::untimedLines() const {
    std::vector<std::string> out;
    for (const std::string& l : lines()) {
        out.push_back(untimed(l));
    }
    return out;
}

std::vector<std::string> SimRun::kind(const std::string& k) const {
    std::vector<std::string> found;
    for (const std::string& l : lines()) {
        const std::string rest = untimed(l);
        // The kind must be a whole word: "host" finds "host plain ()V" but not "host-missing plain
        // ()V".
        if (rest.compare(0, k.size(), k) == 0 && (rest.size() == k.size() || rest[k.size()] == ' ')) {
            found.push_back(l);
        }
    }
    return found;
}

bool SimRun::has(const std::string& line) const {
    const auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}

long SimRun::count(const std::string& untimedLine) const {
    const auto all = untimedLines();
    // Compares whole lines, so "scene level" does not count "scene level_screen".
    return std::count(all.begin(), all.end(), untimedLine);
}

fs::path SimHarness::binary() {
    return GF_SIM_BIN;
}

fs::path SimHarness::scenario(const std::string& fileName) {
    return fs::path(GF_SOURCE_DIR) / "tests" / "scenarios" / fileName;
}

SimRun SimHarness::run(const std::vector<std::string>& args, ProcessOptions options) const {
    // Replaces any folder the caller put in the options.
    options.dir = dir();
    SimRun r;
    // Fills only the ProcessResult part; the trace is set below.
    static_cast<ProcessResult&>(r) = runProgram(binary(), args, options);
    // The trace file the run named, when it is a file to read.
    std::optional<fs::path> traceFile;
    // Accepts "--trace FILE" and "--trace=FILE", whose prefix is 8 characters long; the last one
    // given wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--trace" && i + 1 < args.size()) {
            traceFile = args[i + 1];
        } else if (args[i].rfind("--trace=", 0) == 0) {
            traceFile = args[i].substr(8);
        }
    }
    if (!traceFile) {
        r.trace = r.out;
    } else {
        // A relative name is resolved as the program saw it, from its working folder.
        const fs::path p = traceFile->is_absolute() ? *traceFile : dir() / *traceFile;
        std::error_code ec;
        // When the path is missing or no regular file, the trace stays empty; standard output does
        // not stand in for it.
        if (fs::is_regular_file(p, ec)) {
            r.trace = readFile(p);
        }
    }
    return r;
}

SimRun SimHarness::script(const std::string& text, std::vector<std::string> args,
                          ProcessOptions options) const {
    // Each call overwrites the script of the one before.
    write("script.txt", text);
    args.push_back("script.txt");
    return run(args, std::move(options));
}

const Json* SimHarness::node(const Json& dump, const std::string& path) {
    // Returns the first match. A dump without "nodes", or a visited node without "path", makes
    // at() throw.
    for (const Json& n : dump.at("nodes")) {
        if (n.at("path") == path) {
            return &n;
        }
    }
    return nullptr;
}

} // namespace supporttest
