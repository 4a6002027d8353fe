// The page's persistent folder: a folder of Emscripten's file system kept in
// the browser's IndexedDB (its IDBFS), so that what the game stores there
// (the settings store) outlives the page.
//
// The backend's JavaScript mounts it and reads it back from IndexedDB
// before main() runs (where the browser has no IndexedDB, or refuses it, a
// warning says so and the folder lives as long as the page). Files are
// written in it by the ordinary file calls, in memory; the folder goes back
// to IndexedDB after every batch of frames in which the watched file
// changed, after a callback of the page's that changed it, and when the page
// is hidden. One write-back runs at a time and writes the whole folder in one
// IndexedDB transaction, which the browser commits whole or not at all: with
// the settings store's own temporary file and rename, IndexedDB holds the
// old store or the new one, never a part.
//
// IndexedDB is written some time later; the watched file is also copied into
// the page's local storage at once, in the same call (the browser keeps that
// across a reload the moment the call returns), and read back from there
// over IndexedDB's copy when the page loads. Tabs of one page share that
// storage: when another tab writes the watched file, this tab's copy is
// replaced by it and the store takes it in (SettingsStore::takeIn), so that
// every tab's unlocks are kept, whichever tab writes last.
#pragma once

#include <filesystem>
#include <sys/types.h>

namespace eng::web {

class PersistentFolder {
  public:
    // The folder's path (the page's Module.persistentFolder, by default
    // "/persistent").
    static std::filesystem::path path();

    // Watches file (inside the folder) from now on; the page's storage
    // event reaches the folder made last.
    explicit PersistentFolder(std::filesystem::path file);
    ~PersistentFolder();
    PersistentFolder(const PersistentFolder&) = delete;
    PersistentFolder& operator=(const PersistentFolder&) = delete;

    // What afterFrames() does, for the folder made last (if any): a callback
    // the page made outside a frame changed the store.
    static void settle();

    // Writes the folder back when the watched file changed since the last
    // look (it is another file after a rename, or another size or time).
    void afterFrames();
    // Writes the folder back now.
    void writeBack();

  private:
    struct Identity {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0;
        bool operator==(const Identity&) const = default;
    };
    Identity look() const;

    std::filesystem::path file_;
    Identity seen_;
};

} // namespace eng::web
