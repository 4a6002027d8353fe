// Starts the game in the page and offers it to the page as window.glimmerfall.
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
//   ready              a promise, resolved when the module has started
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
    // The build's version, from this script's own address (index.html names
    // every file of the build with it).
    const version = document.currentScript ? new URL(document.currentScript.src).searchParams.get("v") : null;
    const status = document.getElementById("status");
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

    const api = {
        ready: ready,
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
            const gl = Module.gfGl.context();
            if (!gl || !Module.ccall("gf_web_redraw", "number", [], [])) {
                return null;
            }
            const width = w === undefined ? gl.drawingBufferWidth : w;
            const height = h === undefined ? gl.drawingBufferHeight : h;
            const flipped = new Uint8Array(width * height * 4);
            // WebGL's rows run bottom up.
            gl.readPixels(x || 0, gl.drawingBufferHeight - (y || 0) - height, width, height, gl.RGBA,
                          gl.UNSIGNED_BYTE, flipped);
            const data = new Uint8Array(width * height * 4);
            for (let row = 0; row < height; row++) {
                data.set(flipped.subarray((height - 1 - row) * width * 4, (height - row) * width * 4), row * width * 4);
            }
            return { width: width, height: height, data: Array.from(data) };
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
    let failed = false;
    const canvas = document.getElementById("game");
    const stage = document.getElementById("stage") || (canvas && canvas.parentElement);

    window.Module = {
        gfOptions: { mode: mode, debug: params.has("debug"), seed: seed, lang: lang,
                     pictureBudget: params.get("picture-budget") },
        host: window.glimmerfallHost || GlimmerfallHost.create({
            banner: banner,
            stage: stage,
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
        gfFailed: function (why) {
            failed = true;
            show("The game could not start: " + why + ".");
            started.reject(new Error("the game could not start: " + why));
        },
        persistentFolder: "/glimmerfall",
        canvas: canvas,
        print: function (text) { console.log(text); },
        printErr: function (text) {
            if (capture) {
                capture.push(text);
            }
            console.warn(text);
        },
        locateFile: function (file, prefix) { return prefix + file + (version ? "?v=" + version : ""); },
        postRun: [function () {
            if (!failed) {
                show("");
                started.resolve(api);
            }
        }],
        onAbort: function (what) {
            show("The game could not start.");
            started.reject(new Error("the game stopped: " + what));
        },
    };
})();
