#include "web/PersistentFolder.h"

#include "engine/Settings.h"

#include <emscripten.h>
#include <sys/stat.h>

namespace eng::web {
namespace {

// The folder the page's store is watched in (the one made last).
PersistentFolder* current = nullptr;

// clang-format off
EM_JS(void, gf_persistent_folder, (char* out, int size), {
    stringToUTF8(Module.persistentFolder, out, size);
});
EM_JS(void, gf_persistent_write_back, (), {
    Module.gfWeb.writeBack();
});
EM_JS(void, gf_persistent_watch, (const char* file), {
    Module.gfWeb.watch(file ? UTF8ToString(file) : "");
});
// clang-format on

} // namespace

std::filesystem::path PersistentFolder::path() {
    char folder[512] = {};
    gf_persistent_folder(folder, static_cast<int>(sizeof folder));
    return folder;
}

PersistentFolder::PersistentFolder(std::filesystem::path file) : file_(std::move(file)), seen_(look()) {
    current = this;
    gf_persistent_watch(file_.c_str());
}

PersistentFolder::~PersistentFolder() {
    if (current == this) {
        current = nullptr;
        gf_persistent_watch(nullptr);
    }
}

void PersistentFolder::settle() {
    if (current) {
        current->afterFrames();
    }
}

PersistentFolder::Identity PersistentFolder::look() const {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        return {};
    }
    return {true, st.st_ino, st.st_size,
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

void PersistentFolder::afterFrames() {
    const Identity now = look();
    if (now != seen_) {
        // Kept before the write-back, so one change asks for one write-back and later calls
        // compare with the new state.
        seen_ = now;
        writeBack();
    }
}

void PersistentFolder::writeBack() {
    gf_persistent_write_back();
}

} // namespace eng::web

// Another tab wrote the store (the page's storage event): its file is in the
// folder now; the store takes it in and what it adds goes back at once.
extern "C" EMSCRIPTEN_KEEPALIVE void gf_web_store_changed() {
    eng::settings().takeIn();
    eng::web::PersistentFolder::settle();
}
