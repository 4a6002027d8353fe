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
    const web = {
        // Whether the folder was read back from IndexedDB (then it is written
        // back there too).
        persistent: false,
        // One write-back at a time; a request meanwhile makes one more after it.
        writeBack() {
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
        removeRunDependency("persistent-folder");
    });
});

// The host calls the game back by name (e.g. "callCppMethod" after a
// rewarded video watched to the end); the call is made on the game's main
// loop at its next frame.
Module.callNative = function (name) {
    ccall("gf_web_queue_native", null, ["string"], [String(name)]);
};

if (typeof window !== "undefined") {
    // The page may go without becoming hidden first (a reload, a link).
    window.addEventListener("pagehide", function () { Module.gfWeb.writeBack(); });
}
