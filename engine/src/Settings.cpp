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

// Lets go of a lock lockStore took. The lock file is removed while the lock
// is still held, so that a process waiting for it finds the name gone (or a
// new file) once it gets it.
void unlockStore(StoreLock& lock, const std::filesystem::path& lockPath) {
    if (lock.state == LockState::Held) {
        ::unlink(lockPath.c_str());
    }
    if (lock.fd >= 0) {
        ::close(lock.fd);
    }
    lock = {};
}

// The lock of one step (an open's read, a write): taken when the step
// begins, let go when it ends, so that processes on one store take turns
// write by write instead of one keeping the store for a whole session.
class HeldLock {
  public:
    HeldLock(std::filesystem::path lockPath, std::chrono::milliseconds wait)
        : path_(std::move(lockPath)), lock_(lockStore(path_, wait)) {}
    ~HeldLock() { unlockStore(lock_, path_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    LockState state() const { return lock_.state; }
    pid_t holder() const { return lock_.holder; }

  private:
    std::filesystem::path path_;
    StoreLock lock_;
};

// "in use by another process (process N) for more than T ms".
std::string busyText(pid_t holder, std::chrono::milliseconds wait) {
    const std::string who = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
    return "in use by another process" + who + ", still after " + std::to_string(wait.count()) + " ms";
}

// How many links a path may go through before its file is reached; the
// system's own bound on a chain.
constexpr int kMaxLinks = 40;

// The file a store path names: the path itself, or the last target of a
// chain of symbolic links (each relative to its link's folder), so that a
// write replaces that target in its own folder and the link stays. A chain
// longer than the system's bound (a loop) stays the path; opening it then
// fails and says why.
std::filesystem::path storeFile(const std::filesystem::path& path) {
    std::filesystem::path file = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)) || ec) {
            return file;
        }
        const std::filesystem::path to = std::filesystem::read_symlink(file, ec);
        if (ec) {
            return file;
        }
        file = to.is_absolute() ? to : folderOf(file) / to;
    }
    return path;
}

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

// What is at a store's path.
enum class Found {
    Absent,
    Ours,    // a file of the store's (parsed says how whole)
    Foreign, // anything else: never read as a store, moved or written
};

struct Examined {
    Found found = Found::Absent;
    Parsed parsed = Parsed::Whole;
    Map keys;          // what loads from it
    std::string error; // why it is not whole, or why it is not ours
};

// Every header the store ever wrote begins so; a file that does, or a part
// of the header alone, is a store's, damaged or not.
constexpr std::string_view kHeaderStart = "# settings store";

bool looksOurs(std::string_view text) {
    return text.starts_with(kHeaderStart) || (!text.empty() && kHeader.starts_with(text));
}

// Only a regular file of a sane size is read. The open never blocks (a FIFO
// at the path would otherwise wait for a writer for good), and the read stops
// at the cap whatever the file claims its size is. A device, a FIFO or a
// socket is foreign: never read, moved or written. At a path the user named
// (from User) so is anything else that is not a store's (a folder, a file
// without the store's header, one that cannot be opened); at the program's
// own path such a file can only be a damaged store. An empty file, or one
// too large that begins as a store, is a damaged store.
Examined examine(const std::filesystem::path& path, SettingsStore::PathFrom from) {
    const bool given = from == SettingsStore::PathFrom::User;
    Examined out;
    const auto foreign = [&](std::string why) {
        out.found = Found::Foreign;
        out.error = std::move(why);
        return out;
    };
    const auto damaged = [&](std::string why) {
        out.found = Found::Ours;
        out.parsed = Parsed::Damaged;
        out.error = std::move(why);
        return out;
    };
    const auto unusable = [&](std::string why) { return given ? foreign("it " + why) : damaged(why); };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return out;
        }
        return given ? foreign("cannot open it: " + errnoText()) : damaged("cannot open: " + errnoText());
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return unusable("cannot be examined: " + errnoText());
    }
    if (S_ISDIR(st.st_mode)) {
        return unusable("is a folder, not a regular file");
    }
    if (!S_ISREG(st.st_mode)) {
        return foreign(std::string("it is ") + fileKind(st.st_mode) + ", not a regular file");
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return unusable("cannot be read: " + errnoText());
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxFileBytes) {
            const std::uintmax_t size =
                std::max<std::uintmax_t>(static_cast<std::uintmax_t>(st.st_size), text.size());
            const std::string why = "is " + std::to_string(size) + " bytes, more than the " +
                                    std::to_string(kMaxFileBytes) + " a store may have";
            return looksOurs(text) ? damaged(why) : unusable(why);
        }
    }
    if (text.empty()) {
        return damaged("the file is empty");
    }
    if (given && !looksOurs(text)) {
        return foreign("it has no settings-store header: it begins " +
                       excerpt(std::string_view(text).substr(0, text.find('\n'))));
    }
    out.found = Found::Ours;
    out.parsed = SettingsStore::parseUpToCut(text, out.keys, out.error);
    return out;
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
std::string whatLoads(Parsed parsed, const Map& keys) {
    if (parsed != Parsed::Cut || keys.empty()) {
        return parsed == Parsed::Cut ? "no key before the cut, starting empty" : "starting empty";
    }
    constexpr std::size_t kNamed = 20; // a store the game writes has fewer keys
    std::string names;
    std::size_t n = 0;
    for (const auto& [key, value] : keys) {
        if (n++ == kNamed) {
            names += ", ...";
            break;
        }
        names += (names.empty() ? "" : ", ") + excerpt(key);
    }
    return std::to_string(keys.size()) + (keys.size() == 1 ? " key" : " keys") + " before the cut loaded (" +
           names + ")";
}

const char* damageWord(Parsed parsed) {
    return parsed == Parsed::Cut ? "cut short" : "damaged";
}

// Moves a damaged store file aside (shown is the name the program gave, file
// the file it names), saying what loads from it; false, with a warning, when
// it cannot be moved: writing at the path would then overwrite the only copy.
bool keepAside(const std::filesystem::path& shown, const std::filesystem::path& file, const Examined& found) {
    std::string why;
    const std::optional<std::filesystem::path> aside = freeCorruptName(file, why);
    if (aside && ::rename(file.c_str(), aside->c_str()) == 0) {
        log::warn("settings store %s is %s (%s); kept as %s, %s", shown.c_str(), damageWord(found.parsed),
                  found.error.c_str(), aside->c_str(), whatLoads(found.parsed, found.keys).c_str());
        return true;
    }
    if (aside) {
        why = "cannot rename it to " + aside->string() + ": " + errnoText();
    }
    log::warn("settings store %s is %s (%s) and cannot be moved aside (%s); %s, nothing will be saved",
              shown.c_str(), damageWord(found.parsed), found.error.c_str(), why.c_str(),
              whatLoads(found.parsed, found.keys).c_str());
    return false;
}

// What a write puts in the file: what this process holds (ours), merged with
// what other writers saved meanwhile (theirs, the file as it is now) against
// what the file held when this process last read or wrote it (base). A key
// this process changed since is its own (the last writer wins it), a key it
// did not change is the file's. Booleans are one-way flags (unlocks, which go
// from false to true, once each, by whichever writer): a true on either side
// stays true, unless this process itself saw it true and set it false since
// (a reset it means).
Map merged(const Map& base, const Map& ours, const Map& theirs) {
    using Value = SettingsStore::Value;
    const Value yes(true);
    Map out = theirs;
    for (const auto& [key, value] : ours) {
        const auto t = theirs.find(key);
        const auto b = base.find(key);
        const bool sawTrue = b != base.end() && b->second == yes;
        const bool changed = b == base.end() || b->second != value;
        const bool theirsStands = t != theirs.end() && (!changed || (t->second == yes && !sawTrue));
        if (value == yes || !theirsStands) {
            out.insert_or_assign(key, value);
        }
    }
    return out;
}

} // namespace

SettingsStore& SettingsStore::get() {
    return state().store;
}

SettingsStore::~SettingsStore() {
    close();
}

// The open takes the lock for as long as it reads, and moves a damaged file
// aside under it, so that no write of another process falls between the
// read and the move.
void SettingsStore::open(const std::filesystem::path& path, std::chrono::milliseconds lockWait,
                         PathFrom from) {
    std::lock_guard file(fileMutex_);
    // What the game flushed to the file open until now is written before
    // that file is let go.
    if (owner_ == ::getpid()) {
        writeNow(nullptr, false, true);
    }

    // What is not a store's is left alone before anything is made beside it
    // (a lock file beside a device, a removal in its folder).
    const std::filesystem::path target = storeFile(path);
    Examined found = examine(target, from);
    const bool foreign = found.found == Found::Foreign;
    std::optional<HeldLock> lock;
    if (!foreign) {
        lock.emplace(withSuffix(target, ".lock"), lockWait);
        removeLeftovers(target, lock->state() == LockState::Held);
        found = examine(target, from);
    }
    const bool busy = lock && lock->state() == LockState::Busy;
    std::string noSave;
    Map base;
    if (found.found == Found::Foreign) {
        noSave = "it is not a settings store (" + found.error + ")";
        log::warn("settings store %s refused: %s; it is left as it is, nothing will be saved", path.c_str(),
                  noSave.c_str());
        found.keys.clear();
    } else if (found.found == Found::Ours && found.parsed == Parsed::Whole) {
        base = found.keys;
    } else if (found.found == Found::Ours && busy) {
        // Another process writes now: the damage is looked at again, and
        // moved aside, by the first write.
        log::warn("settings store %s is %s (%s) and %s; %s for now", path.c_str(), damageWord(found.parsed),
                  found.error.c_str(), busyText(lock->holder(), lockWait).c_str(),
                  whatLoads(found.parsed, found.keys).c_str());
    } else if (found.found == Found::Ours && !keepAside(path, target, found)) {
        noSave = "its damaged file cannot be moved aside";
    }

    const bool salvaged = noSave.empty() && !found.keys.empty() && found.found == Found::Ours &&
                          found.parsed == Parsed::Cut && !busy;
    {
        std::lock_guard values(mutex_);
        path_ = noSave.empty() ? path : std::filesystem::path();
        file_ = target;
        from_ = from;
        refused_ = found.found == Found::Foreign ? "settings store " + path.string() + " refused: " + noSave
                                                 : std::string();
        noSave_ = noSave.empty() ? std::string() : "settings store " + path.string() + ": " + noSave;
        owner_ = ::getpid();
        base_ = std::move(base);
        values_ = std::move(found.keys);
        batchThread_ = {};
        pending_ = salvaged;
        failed_ = false;
        lost_.clear();
    }
    // The keys a cut file kept are saved back at once, in a whole file.
    lock.reset();
    writeNow(nullptr, false, true);
}

void SettingsStore::close() {
    std::lock_guard file(fileMutex_);
    if (owner_ == ::getpid()) {
        writeNow(nullptr, false, true);
    }
    std::lock_guard lock(mutex_);
    path_.clear();
    file_.clear();
    refused_.clear();
    noSave_.clear();
    owner_ = 0;
    base_.clear();
    values_.clear();
    batchThread_ = {};
    pending_ = false;
    failed_ = false;
    lost_.clear();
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

bool SettingsStore::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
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

// Takes what is in memory now and writes it, merged with what other writers
// saved meanwhile, under the store's lock; every flush that waited is covered
// by it. A write that fails stays due: the next flush, and close(), try again
// (onlyIfPending: nothing is written unless a flush waits or a write failed;
// onlyIfItAdds: the file is written only when the merge adds to it).
bool SettingsStore::writeNow(std::string* reason, bool traceFlush, bool onlyIfPending, bool onlyIfItAdds) {
    std::filesystem::path shown;
    Map ours;
    {
        std::lock_guard lock(mutex_);
        if (onlyIfPending && !pending_ && !failed_) {
            return true;
        }
        if (!onlyIfItAdds) {
            pending_ = false;
        }
        shown = path_;
        if (!shown.empty()) {
            ours = values_;
        } else if (!noSave_.empty()) {
            lost_ = noSave_;
        }
    }
    if (traceFlush) {
        trace::emit("store-flush");
    }
    if (shown.empty()) {
        return false;
    }
    const auto failed = [&](const std::string& why) {
        log::warn("settings store %s not saved: %s", shown.c_str(), why.c_str());
        if (reason) {
            *reason = why;
        }
        std::lock_guard lock(mutex_);
        failed_ = true;
        lost_ = "settings store " + shown.string() + " not saved: " + why;
        return false;
    };

    const HeldLock lock(withSuffix(file_, ".lock"), kLockWait);
    if (lock.state() == LockState::Busy) {
        return failed("it is " + busyText(lock.holder(), kLockWait));
    }
    Examined found = examine(file_, from_);
    if (found.found == Found::Foreign) {
        return failed("it is no longer a settings store (" + found.error + "); it is left as it is");
    }
    if (found.found == Found::Ours && found.parsed != Parsed::Whole) {
        // Damaged since the open: kept aside, its keys before a cut merged
        // as another writer's.
        if (!keepAside(shown, file_, found)) {
            return failed("its damaged file cannot be moved aside");
        }
    }
    Map out = merged(base_, ours, found.keys);
    const bool adds = found.found != Found::Ours || found.parsed != Parsed::Whole || out != found.keys;
    if (adds || !onlyIfItAdds) {
        writesInProcess.fetch_add(1, std::memory_order_relaxed);
        WriteError failure;
        if (!writeAtomically(file_, serialize(out), failure)) {
            return failed(failure.step + ": " + errnoText(failure.error));
        }
    }
    // What other writers saved reaches this process's memory too, unless it
    // wrote the key meanwhile.
    std::lock_guard values(mutex_);
    for (const auto& [key, value] : out) {
        const auto mine = ours.find(key);
        if (mine != ours.end() && mine->second == value) {
            continue;
        }
        const auto now = values_.find(key);
        const bool untouched =
            mine == ours.end() ? now == values_.end() : now != values_.end() && now->second == mine->second;
        if (untouched) {
            values_.insert_or_assign(key, value);
        }
    }
    base_ = std::move(out);
    failed_ = false;
    lost_.clear();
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
            if (!saves && !noSave_.empty()) {
                lost_ = noSave_;
            }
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
            return !failed_;
        }
    }
    std::lock_guard file(fileMutex_);
    return writeNow(nullptr, false, true);
}

bool SettingsStore::keep(std::string& reason) {
    std::lock_guard file(fileMutex_);
    writeNow(nullptr, false, true);
    std::lock_guard lock(mutex_);
    reason = lost_;
    return lost_.empty();
}

void SettingsStore::takeIn() {
    std::lock_guard file(fileMutex_);
    writeNow(nullptr, false, false, true);
}

std::string SettingsStore::refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

// A probe of this process's temporary name, made and removed at once: the
// folder takes the file, and nothing is written or synced.
bool SettingsStore::canCreate(std::string& reason) {
    std::lock_guard file(fileMutex_);
    std::filesystem::path target;
    {
        std::lock_guard lock(mutex_);
        if (path_.empty()) {
            return true;
        }
        target = file_;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        return true;
    }
    const std::filesystem::path probe = tempName(target);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = errnoText();
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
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
