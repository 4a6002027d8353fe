// The JavaScript half of the web backend, linked into the module's
// JavaScript with --pre-js: the persistent folder in IndexedDB
// (web/PersistentFolder.h) and the host's way back into the game
// (web/JsHost.h). A page sets Module.persistentFolder before the module
// loads to choose the folder's path.
Module.persistentFolder = Module.persistentFolder || "/persistent";

Module.gfWeb = (function () {
    let writing = false;
    let again = false;
    let waiting = [];
    function reason(err) {
        return (err && (err.message || err.name)) || String(err);
    }
    // The page's local storage, where the browser allows it (a page of a
    // file: address, a private window or a full quota may refuse it).
    function local() {
        try {
            return typeof localStorage === "undefined" ? null : localStorage;
        } catch (e) {
            return null;
        }
    }
    // The local storage's name of a file of the folder.
    function localName(file) {
        return "glimmerfall:" + file;
    }
    let refusedLocal = false;
    const web = {
        // Whether the folder was read back from IndexedDB (then it is written
        // back there too).
        persistent: false,
        // The file copied into the local storage at once at every write-back
        // (web/PersistentFolder.h); empty: none.
        watched: "",
        watch(file) {
            web.watched = file;
        },
        // Copies the watched file into the local storage, in this call: the
        // browser keeps it across a reload from the moment it returns.
        mirror() {
            const storage = local();
            if (!web.watched || !storage) {
                return;
            }
            let text = null;
            try {
                text = FS.readFile(web.watched, {encoding: "utf8"});
            } catch (e) {
                return; // not made yet
            }
            try {
                if (storage.getItem(localName(web.watched)) !== text) {
                    storage.setItem(localName(web.watched), text);
                }
            } catch (e) {
                if (!refusedLocal) {
                    refusedLocal = true;
                    console.warn("glimmerfall: the browser's local storage refused the settings (" + reason(e) +
                                 "); they are kept in IndexedDB only, a moment later");
                }
            }
        },
        // Puts the local storage's copies of the folder's files in the folder
        // (they are newer than IndexedDB's: each is written first).
        restore(folder) {
            const storage = local();
            if (!storage) {
                return;
            }
            const prefix = localName(folder + "/");
            for (let i = 0; i < storage.length; ++i) {
                const name = storage.key(i);
                if (name && name.indexOf(prefix) === 0 && name.indexOf("/", prefix.length) < 0) {
                    FS.writeFile(name.substring("glimmerfall:".length), storage.getItem(name));
                }
            }
        },
        // Another tab wrote the watched file: this tab's copy becomes that
        // one, and the game's store takes it in.
        changedElsewhere(event) {
            if (!web.watched || event.key !== localName(web.watched) || event.newValue === null) {
                return;
            }
            FS.writeFile(web.watched, event.newValue);
            ccall("gf_web_store_changed", null, [], []);
        },
        // One write-back at a time; a request meanwhile makes one more after it.
        writeBack() {
            web.mirror();
            if (!web.persistent) {
                return;
            }
            if (writing) {
                again = true;
                return;
            }
            writing = true;
            FS.syncfs(false, function (err) {
                writing = false;
                if (err) {
                    console.warn("glimmerfall: the browser's storage could not be written: " + reason(err));
                }
                if (again) {
                    again = false;
                    web.writeBack();
                    return;
                }
                const done = waiting;
                waiting = [];
                done.forEach(function (resolve) { resolve(); });
            });
        },
        // Resolves when no write-back is running or asked for.
        written() {
            return new Promise(function (resolve) {
                if (writing) {
                    waiting.push(resolve);
                } else {
                    resolve();
                }
            });
        },
        reason: reason,
        // The page's first frame: a mark on the page's timeline
        // ("glimmerfall-first-frame", milliseconds from the start of its load).
        firstFrame() {
            if (typeof performance !== "undefined" && performance.mark) {
                performance.mark("glimmerfall-first-frame");
            }
        },
    };
    return web;
})();

Module.preRun = [].concat(Module.preRun || [], function () {
    const folder = Module.persistentFolder;
    FS.mkdirTree(folder);
    if (typeof indexedDB === "undefined") {
        // Outside a browser (node) the folder is an ordinary one in memory.
        if (typeof window === "object") {
            console.warn("glimmerfall: this browser has no IndexedDB; settings last only as long as the page");
        }
        Module.gfWeb.restore(folder);
        return;
    }
    FS.mount(IDBFS, {}, folder);
    addRunDependency("persistent-folder");
    FS.syncfs(true, function (err) {
        if (err) {
            console.warn("glimmerfall: the browser's storage cannot be read (" + Module.gfWeb.reason(err) +
                         "); settings last only as long as the page");
        } else {
            Module.gfWeb.persistent = true;
        }
        Module.gfWeb.restore(folder);
        removeRunDependency("persistent-folder");
    });
});

// The host calls the game back by name (e.g. "callCppMethod" after a
// rewarded video watched to the end): at once, when no frame runs (what the
// callback stores is in the page's storage when this returns), else on the
// game's main loop at its next frame.
Module.callNative = function (name) {
    ccall("gf_web_queue_native", null, ["string"], [String(name)]);
};

if (typeof window !== "undefined") {
    // The page may go without becoming hidden first (a reload, a link).
    window.addEventListener("pagehide", function () { Module.gfWeb.writeBack(); });
    // Another tab of the page wrote the store.
    window.addEventListener("storage", function (event) { Module.gfWeb.changedElsewhere(event); });
}
