// Before any header: 64-bit file offsets and inode numbers for 32-bit glibc
// (armhf), whose plain readdir and stat fail with EOVERFLOW on a file system
// that hands out 64-bit ones. Bionic's and Emscripten's are 64-bit anyway.
#if defined(__linux__) && !defined(__ANDROID__) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include "engine/Settings.h"

#include "EngineState.h"
#include "engine/Excerpt.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace eng {
namespace {

using Map = SettingsStore::Map;
using Parsed = SettingsStore::Parsed;

// What the disk saw of every store of the process: a measurement of the
// process, as its runtimes come and go, not a part of any one's state.
std::atomic<std::uint64_t> writesInProcess{0};

// The first line of every file the store writes. It also means that even an
// empty store writes a non-empty file, so a zero-length file can only come
// from outside damage and is treated as such.
constexpr std::string_view kHeader =
    "# settings store 2: \"int KEY VALUE\" or \"bool KEY true|false\" by key, then \"end COUNT\"\n";
// The header of the first file format, which had no end line. Such a file
// cannot show whether it was cut exactly at a line end (its last keys, in key
// order, lost without a trace), so it is not trusted: like any damaged file it
// is kept aside whole and the store starts from defaults.
constexpr std::string_view kFirstFormatHeader =
    "# settings store: \"int KEY VALUE\" or \"bool KEY true|false\"\n";
// The last line of the current format: the number of keys above it. Every
// flush writes it and every read requires it, so a file cut at any point,
// even exactly at a line end, is found out.
constexpr std::string_view kEndWord = "end";

// Far above any store the game writes (a few kilobytes), low enough that a
// huge or endless file is refused instead of read into memory.
constexpr std::size_t kMaxFileBytes = 4u << 20;

// How many PATH.corrupt.N names are tried before the damaged file is left
// where it is.
constexpr int kMaxCorruptNames = 1000;

// How often a lock taken on a lock file that its holder removed meanwhile is
// taken again on the new file before the store goes on without a lock.
constexpr int kMaxLockTries = 100;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

bool validKey(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        if (isBlank(c) || c == '\n' || isControl(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string errnoText(int error = errno) {
    return std::strerror(error);
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path out = path;
    out += std::string(suffix);
    return out;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The temporary names writers use: PATH.tmp.PID, one a process, so that two
// processes on one store (where no lock keeps the second out) never write
// into one file. PATH.tmp is the name of builds before that.
constexpr std::string_view kTempSuffix = ".tmp";

std::filesystem::path tempName(const std::filesystem::path& target) {
    return withSuffix(target, std::string(kTempSuffix) + "." + std::to_string(::getpid()));
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Why a write failed: the step and its file, and the error number.
struct WriteError {
    std::string step;
    int error = 0;
};

// Replaces target with text so that a crash at any moment leaves either the
// old file or the new one: the new content is made durable under this
// process's temporary name in the same folder (rename is only atomic within
// one file system), then renamed over the old file, and the folder is synced
// so that the rename itself survives a power loss. A temporary file left by
// a crash is never read; the next open of the store removes it.
bool writeAtomically(const std::filesystem::path& target, std::string_view text, WriteError& failure) {
    const std::filesystem::path temp = tempName(target);
    const auto fail = [&](std::string step) {
        failure = {std::move(step), errno};
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail("cannot create " + temp.string());
    }
    bool ok = writeAll(fd, text) || fail("cannot write " + temp.string());
    ok = ok && (::fsync(fd) == 0 || fail("cannot sync " + temp.string()));
    ok = (::close(fd) == 0 || !ok || fail("cannot close " + temp.string())) && ok;
    ok = ok && (::rename(temp.c_str(), target.c_str()) == 0 ||
                fail("cannot rename " + temp.string() + " to " + target.string()));
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    const std::filesystem::path folder = folderOf(target);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        return fail("cannot open folder " + folder.string());
    }
    ok = ::fsync(dfd) == 0 || fail("cannot sync folder " + folder.string());
    ::close(dfd);
    return ok;
}

enum class LockState {
    Held, // this process holds the lock
    None, // no lock here: not offered, or the lock file cannot be made
    Busy, // another process held it for the whole wait
};

struct StoreLock {
    LockState state = LockState::None;
    int fd = -1;
    pid_t holder = 0; // the process that holds it, when the system says
};

// Takes the advisory lock on PATH.lock: a POSIX record lock (fcntl), which
// bionic and Emscripten's libc offer too, on a file of its own, because the
// store file itself is replaced by every write. The holder removes the lock
// file when it lets go; a lock taken meanwhile on the removed file locks
// nothing, so the lock is taken again on the file now at the name. While
// another process holds it, tries again at growing intervals until wait has
// passed.
StoreLock lockStore(const std::filesystem::path& lockPath, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    std::chrono::milliseconds pause{1};
    for (int tries = 0; tries < kMaxLockTries;) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            return {};
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return {};
        }
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &whole) == 0) {
            struct stat named {};
            if (::stat(lockPath.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
                named.st_ino == held.st_ino) {
                return {LockState::Held, fd, 0};
            }
            ::close(fd);
            ++tries;
            continue;
        }
        const int error = errno;
        if (error != EACCES && error != EAGAIN) {
            // No such lock here (ENOSYS, EOPNOTSUPP, ENOLCK on some network
            // file systems, ...) or a failure of the call itself: the store
            // goes on without a lock; its writers still never share a
            // temporary file.
            ::close(fd);
            return {};
        }
        pid_t holder = 0;
        if (::fcntl(fd, F_GETLK, &whole) == 0 && whole.l_type != F_UNLCK) {
            holder = whole.l_pid;
        }
        ::close(fd);
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            return {LockState::Busy, -1, holder};
        }
        std::this_thread::sleep_for(
            std::min<Clock::duration>(pause, std::chrono::duration_cast<Clock::duration>(deadline - now)));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return {};
}

// Whether process pid is known to be gone. A process that exists but is not
// ours to signal (EPERM), or a system that cannot tell, counts as alive.
bool processGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary files that writers killed half-way through a write
// left beside target: PATH.tmp.PID of a process that is gone (or of this
// process, which has not written yet), and, when this process holds the
// store's lock, PATH.tmp of earlier builds, whose writer can only be a
// crashed one then. A file of a live process is left alone: it may be
// writing.
void removeLeftovers(const std::filesystem::path& target, bool locked) {
    const std::filesystem::path folder = folderOf(target);
    const std::string prefix = target.filename().string() + std::string(kTempSuffix);
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (!name.starts_with(prefix)) {
                continue;
            }
            const std::string_view rest = name.substr(prefix.size());
            bool remove = false;
            if (rest.empty()) {
                remove = locked;
            } else if (rest.front() == '.') {
                const std::string_view digits = rest.substr(1);
                long pid = 0;
                const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
                remove = ec == std::errc() && ptr == digits.data() + digits.size() &&
                         std::to_string(pid) == digits && pid <= std::numeric_limits<pid_t>::max() &&
                         (pid == ::getpid() || processGone(pid));
            }
            if (remove) {
                names.emplace_back(name);
            }
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) {
        ::unlink((folder / name).c_str());
    }
}

enum class ReadResult { Ok, Absent, Failed };

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Only a regular file of a sane size is read. The open never blocks (a FIFO
// at the path would otherwise wait for a writer for good), and the read stops
// at the cap whatever the file claims its size is.
ReadResult readFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Absent;
        }
        error = "cannot open: " + errnoText();
        return ReadResult::Failed;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "cannot examine: " + errnoText();
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("is ") + fileKind(st.st_mode) + ", not a regular file";
        return ReadResult::Failed;
    }
    const auto tooLarge = [&](std::uintmax_t size) {
        error = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes) +
                " a store may have";
        return ReadResult::Failed;
    };
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        return tooLarge(static_cast<std::uintmax_t>(st.st_size));
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot read: " + errnoText();
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxFileBytes) {
            return tooLarge(text.size());
        }
    }
    return ReadResult::Ok;
}

// A damaged file is never destroyed: it is renamed to PATH.corrupt, or to
// PATH.corrupt.N (the first free N from 1) when an earlier damaged file is
// already kept there. The search ends at the first name that cannot even be
// looked up (too long, a folder without search permission, ...) and after a
// bounded number of tries; why then says what stopped it.
std::optional<std::filesystem::path> freeCorruptName(const std::filesystem::path& path, std::string& why) {
    std::filesystem::path name = withSuffix(path, ".corrupt");
    for (int n = 1;; ++n) {
        std::error_code ec;
        const auto type = std::filesystem::symlink_status(name, ec).type();
        if (type == std::filesystem::file_type::not_found) {
            return name;
        }
        if (ec || type == std::filesystem::file_type::none) {
            why =
                "cannot look up " + name.string() + ": " + (ec ? ec.message() : std::string("unknown error"));
            return std::nullopt;
        }
        if (n > kMaxCorruptNames) {
            why = "no free name up to " + name.string();
            return std::nullopt;
        }
        name = withSuffix(path, ".corrupt." + std::to_string(n));
    }
}

// What the store loads from a file that is not whole: the keys before a cut,
// or nothing.
std::string whatLoads(Parsed parsed, std::size_t keys) {
    if (parsed != Parsed::Cut || keys == 0) {
        return parsed == Parsed::Cut ? "no key before the cut, starting empty" : "starting empty";
    }
    return std::to_string(keys) + (keys == 1 ? " key" : " keys") + " before the cut loaded";
}

const char* damageWord(Parsed parsed) {
    return parsed == Parsed::Cut ? "cut short" : "damaged";
}

} // namespace

SettingsStore& SettingsStore::get() {
    return state().store;
}

SettingsStore::~SettingsStore() {
    close();
}

void SettingsStore::open(const std::filesystem::path& path, std::chrono::milliseconds lockWait) {
    std::lock_guard file(fileMutex_);
    // What the game flushed to the file open until now is written before
    // that file is let go.
    if (lockFd_ < 0 || lockOwner_ == ::getpid()) {
        writeNow(nullptr, false, true);
    }
    releaseLock();

    const StoreLock lock = lockStore(withSuffix(path, ".lock"), lockWait);
    const bool busy = lock.state == LockState::Busy;
    if (!busy) {
        removeLeftovers(path, lock.state == LockState::Held);
    }

    Map loaded;
    std::string text;
    std::string error;
    Parsed parsed = Parsed::Whole;
    switch (readFile(path, text, error)) {
    case ReadResult::Absent:
        break;
    case ReadResult::Failed:
        parsed = Parsed::Damaged;
        break;
    case ReadResult::Ok:
        parsed = parseUpToCut(text, loaded, error);
        break;
    }

    bool save = true;
    if (busy) {
        // The other process owns the file: nothing here is moved or written,
        // and what it saved is read (its writes replace the file whole).
        save = false;
        const std::string holder = lock.holder > 0 ? " (process " + std::to_string(lock.holder) + ")" : "";
        const std::string state = parsed == Parsed::Whole
                                      ? std::string()
                                      : std::string("; it is ") + damageWord(parsed) + " (" + error + "), " +
                                            whatLoads(parsed, loaded.size());
        log::warn("settings store %s is in use by another process%s, still after %lld ms%s; running from "
                  "memory, nothing will be saved",
                  path.c_str(), holder.c_str(), static_cast<long long>(lockWait.count()), state.c_str());
    } else if (parsed != Parsed::Whole) {
        std::string why;
        const std::optional<std::filesystem::path> aside = freeCorruptName(path, why);
        if (aside && ::rename(path.c_str(), aside->c_str()) == 0) {
            log::warn("settings store %s is %s (%s); kept as %s, %s", path.c_str(), damageWord(parsed),
                      error.c_str(), aside->c_str(), whatLoads(parsed, loaded.size()).c_str());
        } else {
            // Writing to the path now would overwrite the only copy of the
            // damaged file: keep the keys in memory only.
            if (aside) {
                why = "cannot rename it to " + aside->string() + ": " + errnoText();
            }
            log::warn(
                "settings store %s is %s (%s) and cannot be moved aside (%s); %s, nothing will be saved",
                path.c_str(), damageWord(parsed), error.c_str(), why.c_str(),
                whatLoads(parsed, loaded.size()).c_str());
            save = false;
        }
    }

    lockPath_ = lock.state == LockState::Held ? withSuffix(path, ".lock") : std::filesystem::path();
    lockFd_ = lock.fd;
    lockOwner_ = ::getpid();
    std::lock_guard values(mutex_);
    path_ = save ? path : std::filesystem::path();
    values_ = std::move(loaded);
    batchThread_ = {};
    pending_ = false;
}

void SettingsStore::close() {
    std::lock_guard file(fileMutex_);
    if (lockFd_ < 0 || lockOwner_ == ::getpid()) {
        writeNow(nullptr, false, true);
    }
    releaseLock();
    std::lock_guard lock(mutex_);
    path_.clear();
    values_.clear();
    batchThread_ = {};
    pending_ = false;
}

// The lock file is removed while the lock is still held, so that a process
// waiting for it finds the name gone (or a new file) once it gets it. A
// forked child holds no lock of its parent's (record locks are not
// inherited) and leaves the parent's file alone.
void SettingsStore::releaseLock() {
    if (lockFd_ < 0) {
        return;
    }
    if (lockOwner_ == ::getpid() && !lockPath_.empty()) {
        ::unlink(lockPath_.c_str());
    }
    ::close(lockFd_);
    lockFd_ = -1;
    lockPath_.clear();
}

int SettingsStore::getInt(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return 0;
    }
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

bool SettingsStore::getBool(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    const bool* v = std::get_if<bool>(&it->second);
    return v ? *v : false;
}

// The trace line is emitted under the lock so that the trace shows writes
// from different threads in the order they took effect. The trace sink must
// therefore not call back into the store.
void SettingsStore::setInt(std::string_view key, int value) {
    set(key, Value(value), std::to_string(value));
}

void SettingsStore::setBool(std::string_view key, bool value) {
    set(key, Value(value), value ? "true" : "false");
}

void SettingsStore::set(std::string_view key, Value value, std::string_view shown) {
    if (!validKey(key)) {
        log::warn("settings store: key %s is empty or has blanks or control characters; not written",
                  excerpt(key, kExcerptLength, '"').c_str());
        return;
    }
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
    trace::emit("store", std::string(key) + " " + std::string(shown));
}

// Takes what is in memory now and writes it; every flush that waited is
// covered by it, whether the write succeeds or not (a failed write is warned
// about, and the game's next flush tries again). onlyIfPending: nothing is
// written unless a flush waits.
bool SettingsStore::writeNow(std::string* reason, bool traceFlush, bool onlyIfPending) {
    std::filesystem::path target;
    std::string text;
    {
        std::lock_guard lock(mutex_);
        if (onlyIfPending && !pending_) {
            return true;
        }
        pending_ = false;
        target = path_;
        if (!target.empty()) {
            text = serialize(values_);
        }
    }
    if (traceFlush) {
        trace::emit("store-flush");
    }
    if (target.empty()) {
        return false;
    }
    writesInProcess.fetch_add(1, std::memory_order_relaxed);
    WriteError failure;
    if (!writeAtomically(target, text, failure)) {
        log::warn("settings store %s not saved: %s: %s", target.c_str(), failure.step.c_str(),
                  errnoText(failure.error).c_str());
        if (reason) {
            *reason = errnoText(failure.error);
        }
        return false;
    }
    return true;
}

// Without an open file the keys stay in memory and flush reports false: they
// have not been saved, and saying otherwise would report a failure as
// success. That case is not warned about; it is the normal state of tests
// that never open a file.
bool SettingsStore::flush() {
    {
        std::lock_guard lock(mutex_);
        if (batchThread_ == std::this_thread::get_id()) {
            const bool saves = !path_.empty();
            pending_ = pending_ || saves;
            trace::emit("store-flush");
            return saves;
        }
    }
    // Taking the file lock before the snapshot orders concurrent writes: the
    // one that writes last also took the newest snapshot.
    std::lock_guard file(fileMutex_);
    return writeNow(nullptr, true, false);
}

void SettingsStore::beginBatch() {
    {
        std::lock_guard lock(mutex_);
        batchThread_ = std::this_thread::get_id();
        if (!pending_) {
            return;
        }
    }
    // A batch that nobody committed (the launch's) ends where the next one
    // begins.
    std::lock_guard file(fileMutex_);
    writeNow(nullptr, false, true);
}

bool SettingsStore::commit() {
    {
        std::lock_guard lock(mutex_);
        batchThread_ = {};
        if (!pending_) {
            return true;
        }
    }
    std::lock_guard file(fileMutex_);
    return writeNow(nullptr, false, true);
}

bool SettingsStore::createFile(std::string& reason) {
    std::lock_guard file(fileMutex_);
    std::filesystem::path target;
    {
        std::lock_guard lock(mutex_);
        target = path_;
    }
    struct stat st {};
    if (target.empty() || ::stat(target.c_str(), &st) == 0) {
        return true;
    }
    return writeNow(&reason, false, false);
}

std::uint64_t SettingsStore::fileWrites() const {
    return writesInProcess.load(std::memory_order_relaxed);
}

SettingsStore::Map SettingsStore::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

bool SettingsStore::parse(std::string_view text, Map& out, std::string& error) {
    if (parseUpToCut(text, out, error) == Parsed::Whole) {
        return true;
    }
    out.clear();
    return false;
}

// Strict on purpose: anything the store would not have written itself means
// the file was damaged or edited wrongly, and then none of it is trusted. The
// store writes its header, then one "int KEY VALUE" or "bool KEY true|false"
// line a key with single spaces, keys in ascending order, numbers in their
// plain decimal form, then "end COUNT"; every line ends with a newline. The
// end line makes a cut anywhere visible, even one exactly at a line end. A
// file of the first format (its own header, no end line) is refused too.
//
// The one damage that keeps keys is a cut: a text that is what a flush
// writes up to the point where it stops (a write that never finished, a
// file system that lost its tail). Each whole line before the cut stands
// alone, so its key is kept; a line cut in the middle (no newline) is
// dropped, whatever it holds.
SettingsStore::Parsed SettingsStore::parseUpToCut(std::string_view text, Map& out, std::string& error) {
    out.clear();
    int lineNo = 1;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return Parsed::Damaged;
    };
    if (text.empty()) {
        error = "the file is empty";
        return Parsed::Damaged;
    }
    if (text.size() < kHeader.size() && kHeader.starts_with(text)) {
        error = "the header is cut off";
        return Parsed::Cut;
    }
    if (text.starts_with(kHeader)) {
        text.remove_prefix(kHeader.size());
    } else if (text.starts_with(kFirstFormatHeader)) {
        return fail("the first store format, which has no end line, so a cut cannot be told apart");
    } else {
        return fail("not the header of a settings store: " + excerpt(text.substr(0, text.find('\n'))));
    }
    Map values;
    bool ended = false;
    // The whole lines; what follows the last newline is a line cut short.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        ++lineNo;
        if (end == std::string_view::npos) {
            if (ended) {
                return fail("text after the end line: " + excerpt(text));
            }
            error = "line " + std::to_string(lineNo) + " is cut off: " + excerpt(text);
            out = std::move(values);
            return Parsed::Cut;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (ended) {
            return fail("text after the end line: " + excerpt(line));
        }
        for (const char c : line) {
            if (isControl(static_cast<unsigned char>(c))) {
                return fail("control characters in " + excerpt(line));
            }
        }
        const std::size_t s1 = line.find(' ');
        const std::string_view type = line.substr(0, s1);
        if (type == kEndWord) {
            const std::string_view raw =
                s1 == std::string_view::npos ? std::string_view() : line.substr(s1 + 1);
            std::size_t count = 0;
            const auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), count);
            if (ec != std::errc() || ptr != raw.data() + raw.size() || std::to_string(count) != raw) {
                return fail("bad end line " + excerpt(line));
            }
            if (count != values.size()) {
                return fail("the end line counts " + std::to_string(count) + " keys, the file has " +
                            std::to_string(values.size()));
            }
            ended = true;
            continue;
        }
        const std::size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        if (s2 == std::string_view::npos) {
            return fail("missing fields in " + excerpt(line));
        }
        const std::string_view key = line.substr(s1 + 1, s2 - s1 - 1);
        const std::string_view raw = line.substr(s2 + 1);
        if (!validKey(key) || raw.empty() || raw.find_first_of(" \t") != std::string_view::npos) {
            return fail("not a \"TYPE KEY VALUE\" line with single spaces: " + excerpt(line));
        }
        Value value;
        if (type == "int") {
            int v = 0;
            const auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (ec != std::errc() || ptr != raw.data() + raw.size() || std::to_string(v) != raw) {
                return fail("bad integer " + excerpt(raw, kExcerptLength, '"'));
            }
            value = v;
        } else if (type == "bool") {
            if (raw == "true") {
                value = true;
            } else if (raw == "false") {
                value = false;
            } else {
                return fail("bad boolean " + excerpt(raw, kExcerptLength, '"'));
            }
        } else {
            return fail("unknown type " + excerpt(type, kExcerptLength, '"'));
        }
        if (!values.empty()) {
            const std::string& previous = values.rbegin()->first;
            if (previous == key) {
                return fail("duplicate key " + excerpt(key, kExcerptLength, '"'));
            }
            if (std::string_view(previous) > key) {
                return fail("key " + excerpt(key, kExcerptLength, '"') + " out of order");
            }
        }
        values.emplace_hint(values.end(), std::string(key), value);
    }
    if (!ended) {
        error = "no end line: the file is cut short after line " + std::to_string(lineNo);
        out = std::move(values);
        return Parsed::Cut;
    }
    out = std::move(values);
    return Parsed::Whole;
}

std::string SettingsStore::serialize(const Map& values) {
    std::string text(kHeader);
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            text += "int " + key + " " + std::to_string(*i) + "\n";
        } else {
            text += "bool " + key + (std::get<bool>(value) ? " true\n" : " false\n");
        }
    }
    text += std::string(kEndWord) + " " + std::to_string(values.size()) + "\n";
    return text;
}

} // namespace eng
