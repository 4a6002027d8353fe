#include "engine/Settings.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace eng {
namespace {

using Map = std::map<std::string, SettingsStore::Value, std::less<>>;

// Serialises whole flushes (and open/close against them). Kept apart from the
// value lock so that a flush, which waits for the disk, never holds up the
// main loop's reads. The store is a singleton, so one lock for the file
// stands for it.
std::mutex fileMutex;

// The first line of every file the store writes. It also means that even an
// empty store writes a non-empty file, so a zero-length file can only come
// from outside damage and is treated as such.
constexpr std::string_view kHeader = "# settings store: \"int KEY VALUE\" or \"bool KEY true|false\"\n";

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

std::string errnoText() {
    return std::strerror(errno);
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

// Replaces target with text so that a crash at any moment leaves either the
// old file or the new one: the new content is made durable under a temporary
// name in the same folder (rename is only atomic within one file system),
// then renamed over the old file, and the folder is synced so that the
// rename itself survives a power loss. A temporary file left by a crash is
// never read and is truncated by the next flush.
bool writeAtomically(const std::filesystem::path& target, std::string_view text, std::string& error) {
    std::filesystem::path temp = target;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + errnoText();
        return false;
    }
    bool ok = writeAll(fd, text);
    if (!ok) {
        error = "cannot write " + temp.string() + ": " + errnoText();
    } else if (::fsync(fd) != 0) {
        ok = false;
        error = "cannot sync " + temp.string() + ": " + errnoText();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot close " + temp.string() + ": " + errnoText();
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = "cannot rename " + temp.string() + " to " + target.string() + ": " + errnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        error = "cannot open folder " + folder.string() + ": " + errnoText();
        return false;
    }
    if (::fsync(dfd) != 0) {
        ok = false;
        error = "cannot sync folder " + folder.string() + ": " + errnoText();
    }
    ::close(dfd);
    return ok;
}

enum class ReadResult { Ok, Absent, Failed };

ReadResult readFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Absent;
        }
        error = "cannot open: " + errnoText();
        return ReadResult::Failed;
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
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// A damaged file is never destroyed: it is renamed to PATH.corrupt, or to
// PATH.corrupt.N (the first free N from 1) when an earlier damaged file is
// already kept there.
std::filesystem::path freeCorruptName(const std::filesystem::path& path) {
    std::filesystem::path name = path;
    name += ".corrupt";
    std::error_code ec;
    for (int n = 1; std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found;
         ++n) {
        name = path;
        name += ".corrupt." + std::to_string(n);
    }
    return name;
}

} // namespace

SettingsStore& SettingsStore::get() {
    static SettingsStore store;
    return store;
}

void SettingsStore::open(const std::filesystem::path& path) {
    std::lock_guard file(fileMutex);
    Map loaded;
    std::string text;
    std::string error;
    bool keepPath = true;
    const ReadResult read = readFile(path, text, error);
    if (read == ReadResult::Failed || (read == ReadResult::Ok && !parse(text, loaded, error))) {
        loaded.clear();
        const std::filesystem::path aside = freeCorruptName(path);
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            log::warn("settings store %s is damaged (%s); kept as %s, starting empty", path.c_str(),
                      error.c_str(), aside.c_str());
        } else {
            // Writing to the path now would overwrite the only copy of the
            // damaged file: keep the keys in memory only.
            const std::string why = errnoText();
            log::warn("settings store %s is damaged (%s) and cannot be moved to %s (%s); starting empty, "
                      "nothing will be saved",
                      path.c_str(), error.c_str(), aside.c_str(), why.c_str());
            keepPath = false;
        }
    }
    std::lock_guard lock(mutex_);
    path_ = keepPath ? path : std::filesystem::path();
    values_ = std::move(loaded);
}

void SettingsStore::close() {
    std::lock_guard file(fileMutex);
    std::lock_guard lock(mutex_);
    path_.clear();
    values_.clear();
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
        log::warn("settings store: key \"%.*s\" is empty or has blanks or control characters; not written",
                  static_cast<int>(key.size()), key.data());
        return;
    }
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
    trace::emit("store", std::string(key) + " " + std::string(shown));
}

// Without an open file the keys stay in memory and flush reports false: they
// have not been saved, and saying otherwise would report a failure as
// success. That case is not warned about; it is the normal state of tests
// that never open a file.
bool SettingsStore::flush() {
    // Taking the file lock before the snapshot orders concurrent flushes: the
    // one that writes last also took the newest snapshot.
    std::lock_guard file(fileMutex);
    std::filesystem::path target;
    std::string text;
    {
        std::lock_guard lock(mutex_);
        target = path_;
        text = serialize(values_);
    }
    trace::emit("store-flush");
    if (target.empty()) {
        return false;
    }
    std::string error;
    if (!writeAtomically(target, text, error)) {
        log::warn("settings store %s not saved: %s", target.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::map<std::string, SettingsStore::Value, std::less<>> SettingsStore::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

// Strict on purpose: anything the store would not have written itself means
// the file was damaged or edited wrongly, and then none of it is trusted.
// Every line, the last one included, must end with a newline, so a file cut
// short anywhere (even inside a number) is caught. On failure out is empty.
bool SettingsStore::parse(std::string_view text, Map& out, std::string& error) {
    out.clear();
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    if (text.back() != '\n') {
        error = "the last line is cut off";
        return false;
    }
    Map values;
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++lineNo;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        for (const char c : line) {
            if (isControl(static_cast<unsigned char>(c))) {
                return fail("control characters");
            }
        }
        if (!line.empty() && line.front() == '#') {
            continue;
        }
        std::string_view fields[4];
        std::size_t count = 0;
        while (true) {
            while (!line.empty() && isBlank(line.front())) {
                line.remove_prefix(1);
            }
            if (line.empty()) {
                break;
            }
            std::size_t n = 0;
            while (n < line.size() && !isBlank(line[n])) {
                ++n;
            }
            if (count == 4) {
                return fail("too many fields");
            }
            fields[count++] = line.substr(0, n);
            line.remove_prefix(n);
        }
        if (count == 0) {
            continue; // a blank line
        }
        if (count == 4) {
            return fail("too many fields");
        }
        if (count < 3) {
            return fail("missing fields");
        }
        const std::string_view type = fields[0];
        const std::string_view key = fields[1];
        const std::string_view raw = fields[2];
        Value value;
        if (type == "int") {
            int v = 0;
            const auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (ec != std::errc() || ptr != raw.data() + raw.size()) {
                return fail("bad integer \"" + std::string(raw) + "\"");
            }
            value = v;
        } else if (type == "bool") {
            if (raw == "true") {
                value = true;
            } else if (raw == "false") {
                value = false;
            } else {
                return fail("bad boolean \"" + std::string(raw) + "\"");
            }
        } else {
            return fail("unknown type \"" + std::string(type) + "\"");
        }
        if (!values.emplace(std::string(key), value).second) {
            return fail("duplicate key \"" + std::string(key) + "\"");
        }
    }
    out = std::move(values);
    return true;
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
    return text;
}

} // namespace eng
