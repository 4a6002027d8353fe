// The persistent key-value settings store: integer and boolean keys.
//
// Keys live in memory; reads never touch the disk. A durable write replaces
// the whole file atomically (a temporary file of this process's own, fsync,
// rename, fsync of the folder), so a crash at any moment leaves the old or
// the new content. A path that is a symbolic link names its target: the
// write replaces the target, in the target's folder, and the link stays.
//
// What is at the path decides what open() does. A store's file (its header
// is the store's) is read; one that cannot be parsed is damaged: it is kept
// aside as PATH.corrupt with one warning line, and a file cut short still
// yields the keys of its whole lines before the cut (the warning names
// them), anything else damaged an empty store. Anything that is not a
// store's (at a path the user named: a file without the header, a folder,
// a file that cannot be opened; at any path: a device, a FIFO) is refused:
// it is never read as a store, renamed or written, one warning names it and
// the store saves nothing (refused()).
// Thread-safe.
//
// Several processes may save to one store. Each write takes an advisory
// lock (PATH.lock, removed again when the write ends), reads the file as
// the other writers left it and merges: a key this process changed since it
// last read or wrote the file is its own (the last writer wins it), a key
// it did not change keeps the file's value, and a boolean that any writer
// made true stays true (booleans are one-way flags, such as unlocks, that go
// from false to true), unless this process saw it true and set it false
// since. What the others saved reaches this process's keys at its writes.
// Where the platform offers no lock the store works without one; its
// writers still never share a temporary file.
//
// When a flush is durable: a flush of the thread that runs the frames,
// inside a frame, waits for the frame's end, so that all of a frame's writes
// reach the disk in one atomic write (the launch, until the first frame,
// counts as one frame); a flush of any other thread (the host's callbacks)
// is durable at once. The Director batches each frame (beginBatch, commit),
// the platform commits when the app goes to the background, and close()
// commits before the file is let go. A kill thus loses at most the writes of
// the frame it interrupts. A write that fails (a full disk, a folder that
// cannot be written) stays due: the next flush, and close(), try it again,
// and keep() tells a program at its end whether what it flushed was kept.
//
// File format: a header line, then one key a line in key order, "int KEY
// VALUE" or "bool KEY true|false" with single spaces, then "end COUNT", the
// number of keys, so that a file cut anywhere is found out.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <variant>

namespace eng {

class SettingsStore {
  public:
    using Value = std::variant<int, bool>;
    using Map = std::map<std::string, Value, std::less<>>;

    // How long open() waits for another process to let go of the store.
    static constexpr std::chrono::milliseconds kLockWait{2000};

    static SettingsStore& get();
    // Closes the store (close()).
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Loads path (absent: empty store, created on the first flush). While
    // another process writes the store, waits up to lockWait for it (then
    // reads it anyway, and leaves a damaged file to the first write). A file
    // open before is let go as close() does; a batch open then ends.
    //
    // from says who chose the path. A path the user named (a command line's
    // --store) holds a store or nothing: anything else there is refused
    // (above). At the program's own path (its files folder) a regular file
    // or a folder that is not a store's can only be a damaged store, and is
    // kept aside as one; a device, a FIFO or a socket is refused there too.
    enum class PathFrom { Program, User };
    void open(const std::filesystem::path& path, std::chrono::milliseconds lockWait = kLockWait,
              PathFrom from = PathFrom::Program);
    // Commits what was flushed, lets go of the file and drops every key.
    void close();
    // The file the store saves to; empty when it saves nothing (none was
    // opened, or the store runs from memory).
    const std::filesystem::path& path() const { return path_; }

    // Absent keys, or keys of the other type, read 0 / false.
    int getInt(std::string_view key) const;
    bool getBool(std::string_view key) const;
    // Whether the store holds key, of either type.
    bool contains(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setBool(std::string_view key, bool value);
    // Asks for every write so far to be made durable: at once, or at the end
    // of the caller's batch (see above). False (and a warning) when the file
    // could not be written, false without one when the store saves to no
    // file. A write that waits for its batch's end counts as done here; its
    // failure is warned about when it happens.
    bool flush();

    // From now until commit(), the calling thread's flushes wait and become
    // durable together. A batch still open (the launch's) is committed first.
    void beginBatch();
    // Ends the batch: what its flushes asked for is written now, in one
    // atomic write; later flushes are durable at once again. False when that
    // write failed.
    bool commit();

    // Writes now what was flushed and is not on the disk yet (a batch's
    // flushes, a write that failed). False, with the reason, when something
    // flushed is not in the file: the last write failed, or the store saves
    // nothing (a refused path, a damaged file that cannot be moved aside).
    // A store that never opened a file keeps nothing and is not asked.
    bool keep(std::string& reason);

    // Takes in what other writers saved in the file now (another tab of a
    // page told of it): their keys reach this store's, merged as a write
    // merges, and the file is written only when this store holds what it
    // lacks (an unlock of its own), so two stores told of each other's
    // writes settle instead of writing back and forth.
    void takeIn();

    // Why open() refused the path ("settings store PATH refused: it is not a
    // settings store (...)"); empty when it did not.
    std::string refused() const;

    // When the store saves to a file that does not exist yet, whether it can
    // be made there: a file of the store's temporary name is made and
    // removed at once, nothing is written (the first write makes the store).
    // False with the reason (the error's text). A store running from memory
    // has nothing to create.
    bool canCreate(std::string& reason);

    // Durable writes of the file so far in this process, successful or not
    // (what a flush costs on the disk; for tests and measurements).
    std::uint64_t fileWrites() const;

    // Every key, sorted by name.
    Map snapshot() const;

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
    static std::string serialize(const Map& values);

  private:
    friend struct EngineState;
    SettingsStore() = default;
    void set(std::string_view key, Value value, std::string_view shown);
    // Writes what is in memory now, merged with the file (onlyIfPending:
    // only when a flush waits for it or a write failed); the file mutex is
    // held. reason gets the error's text.
    bool writeNow(std::string* reason, bool traceFlush, bool onlyIfPending, bool onlyIfItAdds = false);

    // Serialises whole writes (and open/close against them). Kept apart
    // from the value mutex so that a write, which waits for the disk, never
    // holds up the main loop's reads. Taken before mutex_, never after.
    std::mutex fileMutex_;
    // Written under both mutexes, read under fileMutex_: the file the path
    // names (through its links), what that file held when this process last
    // read or wrote it (what a write merges against), and which process
    // opened the store (a forked child must not write its parent's keys).
    std::filesystem::path file_;
    PathFrom from_ = PathFrom::Program;
    Map base_;
    pid_t owner_ = 0;

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    Map values_;
    // The thread whose flushes wait for its batch's end, and whether one of
    // them is waiting.
    std::thread::id batchThread_;
    bool pending_ = false;
    // The last write failed and no later one made up for it.
    bool failed_ = false;
    // Why the store saves nothing (empty: it saves), why open() refused the
    // path, and why the last flush was not kept (what keep() tells).
    std::string noSave_;
    std::string refused_;
    std::string lost_;
};

inline SettingsStore& settings() {
    return SettingsStore::get();
}

} // namespace eng
