// The JavaScript half of the web backend's sound (web/WebAudio.h), linked
// into the module's JavaScript with --pre-js: one AudioContext, the music as
// one looping (or not) source, effects as sources of their own, every file
// decoded once from the page's file system and kept.
Module.gfAudio = (function () {
    let context = null;
    let musicGain = null;
    let effectsGain = null;
    const buffers = new Map(); // path -> AudioBuffer, or null (cannot be played)
    const decoding = new Map(); // path -> Promise of the buffer
    const warned = new Set();
    // The music asked for: its file, loop, paused, and the source playing it.
    const music = { path: "", loop: false, paused: false, source: null, startedAt: 0, offset: 0 };
    const looping = new Set();
    let gestureSeen = false;
    let hidden = false;

    function running() {
        return context && context.state === "running";
    }

    function decode(path) {
        if (buffers.has(path)) {
            return Promise.resolve(buffers.get(path));
        }
        if (decoding.has(path)) {
            return decoding.get(path);
        }
        let bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            buffers.set(path, null);
            return Promise.resolve(null);
        }
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        // The promise, not the callbacks: a failure with callbacks is also an
        // unhandled rejection of the promise it returns anyway.
        const p = context.decodeAudioData(copy).then(function (b) { return b; }, function () { return null; }).then(function (result) {
            const buffer = result instanceof AudioBuffer ? result : null;
            if (!buffer && !warned.has(path)) {
                warned.add(path);
                console.warn("glimmerfall: sound " + path + " cannot be played: the browser cannot decode it");
            }
            buffers.set(path, buffer);
            decoding.delete(path);
            return buffer;
        });
        decoding.set(path, p);
        return p;
    }

    function stopMusicSource() {
        if (music.source) {
            music.source.onended = null;
            try { music.source.stop(); } catch (e) { /* never started */ }
            music.source.disconnect();
            music.source = null;
        }
    }

    // Starts the music asked for, from its offset, when it may sound.
    function startMusic() {
        const path = music.path;
        if (!path || music.paused || music.source || !context) {
            return;
        }
        decode(path).then(function (buffer) {
            if (!buffer || music.path !== path || music.paused || music.source) {
                return;
            }
            const s = context.createBufferSource();
            s.buffer = buffer;
            s.loop = music.loop;
            s.connect(musicGain);
            const offset = music.offset % buffer.duration;
            s.start(0, offset);
            music.startedAt = context.currentTime - offset;
            s.onended = function () {
                if (music.source === s) {
                    music.source = null;
                    music.offset = 0;
                    music.path = "";
                }
            };
            music.source = s;
        });
    }

    function unlock() {
        gestureSeen = true;
        if (context && !hidden && context.state !== "running") {
            context.resume();
        }
    }

    const calls = {
        start() {
            const Context = typeof window !== "undefined" && (window.AudioContext || window.webkitAudioContext);
            if (!Context) {
                return;
            }
            context = new Context();
            musicGain = context.createGain();
            effectsGain = context.createGain();
            musicGain.connect(context.destination);
            effectsGain.connect(context.destination);
            // The browser lets sound start only from a person's gesture.
            // (What counts as a gesture differs: a finger's is its end.)
            for (const name of ["pointerdown", "pointerup", "keydown", "touchend", "click"]) {
                window.addEventListener(name, unlock, { capture: true, passive: true });
            }
            document.addEventListener("visibilitychange", function () {
                hidden = document.visibilityState === "hidden";
                if (hidden) {
                    context.suspend();
                } else if (gestureSeen) {
                    context.resume();
                }
            });
        },
        stop() {
            if (context) {
                stopMusicSource();
                context.close();
                context = null;
            }
        },
        music(path, loop) {
            stopMusicSource();
            music.path = path;
            music.loop = !!loop;
            music.paused = false;
            music.offset = 0;
            startMusic();
        },
        pause() {
            if (music.paused) {
                return;
            }
            music.paused = true;
            if (music.source && context) {
                music.offset = context.currentTime - music.startedAt;
            }
            stopMusicSource();
        },
        resume() {
            if (!music.paused) {
                return;
            }
            music.paused = false;
            startMusic();
        },
        musicVolume(v) {
            if (musicGain) {
                musicGain.gain.value = Math.max(0, Math.min(1, v));
            }
        },
        effect(path, loop) {
            if (!context) {
                return;
            }
            // Heard only while sound is allowed; decoded for later either way.
            const now = running();
            decode(path).then(function (buffer) {
                if (!buffer || !now || !running()) {
                    return;
                }
                const s = context.createBufferSource();
                s.buffer = buffer;
                s.loop = !!loop;
                s.connect(effectsGain);
                s.start();
                if (loop) {
                    looping.add(s);
                }
            });
        },
        stopEffects() {
            looping.forEach(function (s) {
                try { s.stop(); } catch (e) { /* never started */ }
                s.disconnect();
            });
            looping.clear();
        },
        effectsVolume(v) {
            if (effectsGain) {
                effectsGain.gain.value = Math.max(0, Math.min(1, v));
            }
        },
    };

    return {
        call(what, path, value) {
            try {
                calls[what](path, value);
            } catch (e) {
                // Sound is never worth stopping the game for.
                if (!warned.has(what)) {
                    warned.add(what);
                    console.warn("glimmerfall: sound (" + what + "): " + (e && e.message ? e.message : e));
                }
            }
        },
        // For tests and the page: what is heard now.
        status() {
            return { state: context ? context.state : "none", music: music.source ? music.path : "",
                     musicPaused: music.paused, loopingEffects: looping.size, decoded: Array.from(buffers.keys()) };
        },
    };
})();
