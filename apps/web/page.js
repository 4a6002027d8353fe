// Starts the game in the page and offers it to the page as window.glimmerfall.
//
// Every file of the game comes from this script's own folder, wherever the
// page that loads it is: page.js fetches glimmerfall.wasm (compiled while it
// arrives) and glimmerfall.data at once, shows the bytes loaded of the total
// in #progress, then loads glimmerfall.js, which starts the game. A file that
// cannot be loaded stops it with a message in #status, and ready rejects.
//
// The page's address chooses (all optional):
//   ?session      the session mode: no game plays; glimmerfall.playSession
//                 plays runner scripts, each on a fresh game
//   ?debug        the game's debug lines in the console too
//   ?seed=N       the game's random seed (otherwise a random one)
//   ?lang=CODE    the device language (otherwise the browser's)
//   ?banner=F     the default host's scale level (1: no banner)
//   ?picture-budget=MB  what the pictures decoded from files may take at once
//                 (default 256); pictures past it are drawn as small placeholders
//
// window.glimmerfall:
//   ready              a promise, resolved when the module has started,
//                      rejected when it cannot (a file not loaded, no way
//                      to draw)
//   loaded()           {loaded, total}: the bytes of the game's files so far
//   host               the host object (host.js); may be replaced
//   callNative(name)   the host's callback into the game (on its main loop)
//   run(script)        plays runner commands on the running game at once,
//                      frame by frame ("wait 1", "tap 384 200", "back", ...)
//   state()            the running game's state, as the runner's dump
//   written()          a promise, resolved when the persistent folder has
//                      been written back to the browser's storage
//   pixels(x, y, w, h) the frame as it stands, drawn afresh: {width, height,
//                      data} (RGBA rows top down) of that part of the
//                      canvas, in its own pixels
//   sound()            what the page's sound does now: {state, music, ...}
//   drawn()            frames drawn on the canvas so far
//   input()            touch events and back keys handed to the game so far
//   playSession(script, {name, lang, seed, hostScale, hostMissing})
//                      session mode: {status, error, trace, files, warnings}
//                      (files: every dump the script wrote, by name)
"use strict";

(function () {
    const params = new URLSearchParams(window.location.search);
    // The build writes in its version (a hash of its files, so that no cache
    // along the way mixes two builds) and the sizes of the files page.js
    // fetches, the total of the progress bar.
    const build = { version: "@GF_PAGE_VERSION@", wasm: Number("@GF_WASM_BYTES@") || 0,
                    data: Number("@GF_DATA_BYTES@") || 0 };
    const version = /^[0-9a-f]+$/.test(build.version) ? build.version : null;
    // The game's folder: this script's own (a page that embeds the game may
    // be anywhere else).
    const script = document.currentScript;
    const folder = new URL(".", script && script.src ? script.src : window.location.href);
    function address(file) {
        const url = new URL(file, folder);
        if (version) {
            url.searchParams.set("v", version);
        }
        return url.href;
    }
    const status = document.getElementById("status");
    const bar = document.getElementById("progress");
    function show(text) {
        if (status) {
            status.textContent = text;
        }
    }
    if (typeof WebAssembly !== "object") {
        show("This browser cannot play the game: it has no WebAssembly.");
        return;
    }
    const mode = params.has("session") ? "session" : "game";
    const seed = params.has("seed") ? Number(params.get("seed")) >>> 0
                                    : crypto.getRandomValues(new Uint32Array(1))[0];
    const lang = (params.get("lang") || navigator.language || "en").slice(0, 2).toLowerCase();
    const banner = params.has("banner") ? Number(params.get("banner")) : 1;

    // What the module writes to standard error (the runner's warnings in a
    // session) is kept for the session that runs.
    let capture = null;
    let started;
    const ready = new Promise(function (resolve, reject) { started = { resolve: resolve, reject: reject }; });
    // A page that does not wait for the game is not told twice that it failed.
    ready.catch(function () {});
    let failed = false;

    // The bytes of the fetched files so far, by file, against their total.
    const progress = { loaded: {}, total: { "glimmerfall.wasm": build.wasm, "glimmerfall.data": build.data } };
    function sum(o) {
        return Object.keys(o).reduce(function (n, k) { return n + o[k]; }, 0);
    }
    function loadedSoFar() {
        return { loaded: sum(progress.loaded), total: sum(progress.total) };
    }
    function showProgress() {
        if (failed) {
            return;
        }
        const now = loadedSoFar();
        if (bar) {
            bar.max = Math.max(1, now.total);
            bar.value = Math.min(now.loaded, now.total);
        }
        if (status && now.total > 0) {
            show("Loading… " + Math.floor(100 * Math.min(now.loaded, now.total) / now.total) + " %");
        }
    }

    const api = {
        ready: ready,
        loaded: loadedSoFar,
        get host() { return Module.host; },
        set host(value) { Module.host = value; },
        callNative: function (name) { Module.callNative(name); },
        run: function (script) {
            if (Module.ccall("gf_web_run", "number", ["string"], [String(script)]) !== 0) {
                throw new Error(Module.ccall("gf_web_error", "string", [], []));
            }
        },
        state: function () { return JSON.parse(Module.ccall("gf_web_state", "string", [], [])); },
        written: function () { return Module.gfWeb.written(); },
        pixels: function (x, y, w, h) {
            if (!Module.ccall("gf_web_redraw", "number", [], [])) {
                return null;
            }
            const width = w === undefined ? canvas.width : w;
            const height = h === undefined ? canvas.height : h;
            const data = Module.gfGl.read(x || 0, y || 0, width, height);
            return data ? { width: width, height: height, data: Array.from(data) } : null;
        },
        sound: function () { return Module.gfAudio.status(); },
        drawn: function () { return Module.ccall("gf_web_frames_drawn", "number", [], []); },
        input: function () { return Object.assign({}, Module.gfInput.handed); },
        playSession: function (script, options) {
            const o = options || {};
            const before = Module.host;
            Module.host = GlimmerfallHost.quiet(o.hostScale === undefined ? 1 : o.hostScale, o.hostMissing);
            capture = [];
            let status;
            try {
                status = Module.ccall("gf_web_play_session", "number", ["string", "string", "string", "number"],
                                      [String(script), o.name || "script", o.lang || "en", (o.seed === undefined ? 1 : o.seed) >>> 0]);
            } finally {
                Module.host = before;
            }
            const result = { status: status, error: status === 0 ? "" : Module.ccall("gf_web_error", "string", [], []),
                             trace: "", files: {}, warnings: capture };
            capture = null;
            const folder = "/session";
            for (const name of Module.FS.readdir(folder)) {
                if (name === "." || name === "..") {
                    continue;
                }
                const text = Module.FS.readFile(folder + "/" + name, { encoding: "utf8" });
                if (name === "trace.txt") {
                    result.trace = text;
                } else {
                    result.files[name] = text;
                }
            }
            return result;
        },
    };
    window.glimmerfall = api;
    const canvas = document.getElementById("game");
    const stage = document.getElementById("stage") || (canvas && canvas.parentElement);
    function fail(why) {
        if (failed) {
            return;
        }
        failed = true;
        if (bar) {
            bar.hidden = true;
        }
        show("The game could not start: " + why + ".");
        started.reject(new Error("the game could not start: " + why));
    }

    // The page as one file (scripts/web --single-file) has the game's files
    // inside it: the script's text, the others in base64.
    const inside = window.glimmerfallFiles || null;
    function insideBytes(file) {
        const text = atob(inside[file]);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; i++) {
            bytes[i] = text.charCodeAt(i);
        }
        return bytes;
    }

    // A file of the game's folder as a stream whose bytes count towards the
    // progress bar; rejects with why it could not be loaded.
    function download(file) {
        const not = function (why) { return new Error(file + " could not be loaded (" + why + ")"); };
        if (inside && typeof inside[file] === "string") {
            return new Promise(function (resolve) {
                const bytes = insideBytes(file);
                progress.loaded[file] = progress.total[file] = bytes.byteLength;
                showProgress();
                resolve(new Response(bytes));
            });
        }
        return fetch(address(file)).then(function (response) {
            if (!response.ok) {
                throw not((response.status + " " + response.statusText).trim());
            }
            if (!progress.total[file]) {
                progress.total[file] = Number(response.headers.get("Content-Length")) || 0;
            }
            progress.loaded[file] = 0;
            if (!response.body || typeof response.body.getReader !== "function") {
                return response.arrayBuffer().then(function (bytes) {
                    progress.loaded[file] = bytes.byteLength;
                    showProgress();
                    return new Response(bytes);
                });
            }
            const reader = response.body.getReader();
            return new Response(new ReadableStream({
                pull: function (controller) {
                    return reader.read().then(function (part) {
                        if (part.done) {
                            controller.close();
                            return;
                        }
                        progress.loaded[file] += part.value.byteLength;
                        showProgress();
                        controller.enqueue(part.value);
                    });
                },
            }));
        }, function (e) {
            throw not(e && e.message ? e.message : String(e));
        });
    }
    function reasonOf(e) {
        return e && e.message ? e.message : String(e);
    }
    // The wasm is compiled while it arrives (where the browser can).
    const compiled = download("glimmerfall.wasm").then(function (response) {
        if (typeof WebAssembly.compileStreaming === "function") {
            const typed = new Response(response.body, { headers: { "Content-Type": "application/wasm" } });
            return WebAssembly.compileStreaming(typed);
        }
        return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
    const data = download("glimmerfall.data").then(function (response) {
        return response.arrayBuffer().then(function (bytes) {
            // A body cut short is a failed load too.
            if (build.data && bytes.byteLength !== build.data) {
                throw new Error("glimmerfall.data could not be loaded (" + bytes.byteLength + " of " + build.data +
                                " bytes)");
            }
            return bytes;
        });
    });
    compiled.catch(function (e) { fail(reasonOf(e)); });
    let assets = null;
    showProgress();

    window.Module = {
        gfOptions: { mode: mode, debug: params.has("debug"), seed: seed, lang: lang,
                     pictureBudget: params.get("picture-budget") },
        host: window.glimmerfallHost || GlimmerfallHost.create({
            banner: banner,
            stage: stage,
            notices: document.getElementById("notices"),
            callNative: function (name) { Module.callNative(name); },
            // The exit dialog's "Yes": the game stops and the page goes back
            // where it came from (when there is nowhere, the host's ending).
            leave: function () {
                Module.ccall("gf_web_leave", null, [], []);
                return Module.gfInput.leave();
            },
        }),
        // The back key closes the host's overlay first.
        takesBack: function () {
            const host = Module.host;
            return !!(host && typeof host.backPressed === "function" && host.backPressed() === true);
        },
        gfFailed: fail,
        persistentFolder: "/glimmerfall",
        canvas: canvas,
        // The game's own page (index.html says so) takes the back keys
        // anywhere on it; another page only while the game has the focus.
        ownPage: document.documentElement.hasAttribute("data-glimmerfall-page"),
        gameElement: stage,
        print: function (text) { console.log(text); },
        printErr: function (text) {
            if (capture) {
                capture.push(text);
            }
            console.warn(text);
        },
        locateFile: function (file) { return address(file); },
        // The asset folder, fetched above before glimmerfall.js asks for it.
        getPreloadedPackage: function () { return assets; },
        instantiateWasm: function (imports, receive) {
            compiled.then(function (module) {
                return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
            }).catch(function (e) { fail(reasonOf(e)); });
            return {};
        },
        postRun: [function () {
            if (!failed) {
                show("");
                if (bar) {
                    bar.hidden = true;
                }
                started.resolve(api);
            }
        }],
        onAbort: function (what) {
            fail("it stopped (" + what + ")");
        },
    };

    // glimmerfall.js reads the asset folder as it starts: it comes once the
    // folder is here (the wasm meanwhile goes on arriving).
    data.then(function (bytes) {
        if (failed) {
            return;
        }
        assets = bytes;
        const code = document.createElement("script");
        if (inside && typeof inside["glimmerfall.js"] === "string") {
            code.text = inside["glimmerfall.js"];
        } else {
            code.src = address("glimmerfall.js");
            code.async = true;
        }
        code.onerror = function () { fail("glimmerfall.js could not be loaded"); };
        (document.body || document.head).appendChild(code);
    }, function (e) { fail(reasonOf(e)); });
})();
