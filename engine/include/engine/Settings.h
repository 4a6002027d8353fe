// The persistent key-value settings store: integer and boolean keys.
//
// Keys live in memory; reads never touch the disk. flush() writes the whole
// store atomically (temporary file, fsync, rename, fsync of the folder), so a
// crash at any moment leaves the old or the new content. A file that cannot
// be read or parsed is kept aside as PATH.corrupt and gives one warning line;
// a file cut short still yields the keys of its whole lines before the cut,
// anything else damaged an empty store. Only a regular file of at most a few
// megabytes is read; anything else at the path counts as damaged.
// Thread-safe.
//
// File format: a header line, then one key a line in key order, "int KEY
// VALUE" or "bool KEY true|false" with single spaces, then "end COUNT", the
// number of keys, so that a file cut anywhere is found out.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class SettingsStore {
  public:
    using Value = std::variant<int, bool>;
    using Map = std::map<std::string, Value, std::less<>>;

    static SettingsStore& get();

    // Loads path (absent: empty store, created on the first flush).
    void open(const std::filesystem::path& path);
    // Drops every key and forgets the file (tests).
    void close();
    const std::filesystem::path& path() const { return path_; }

    // Absent keys, or keys of the other type, read 0 / false.
    int getInt(std::string_view key) const;
    bool getBool(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setBool(std::string_view key, bool value);
    // Returns false (and warns) when the file could not be written.
    bool flush();

    // Every key, sorted by name.
    std::map<std::string, Value, std::less<>> snapshot() const;

    // What a read of the text format found.
    enum class Parsed {
        Whole,   // exactly what a flush writes
        Cut,     // a flush's text cut short, at a line end or inside a line
        Damaged, // anything else
    };
    // Accepts exactly what a flush writes; on failure out is empty and error
    // says why.
    static bool parse(std::string_view text, Map& out, std::string& error);
    // Like parse, but for a text cut short out holds the keys of its whole
    // lines before the cut (each line stands alone; a cut inside a line
    // drops that line); error says why the text is not whole.
    static Parsed parseUpToCut(std::string_view text, Map& out, std::string& error);
    static std::string serialize(const std::map<std::string, Value, std::less<>>& values);

  private:
    SettingsStore() = default;
    void set(std::string_view key, Value value, std::string_view shown);
    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
};

inline SettingsStore& settings() {
    return SettingsStore::get();
}

} // namespace eng
