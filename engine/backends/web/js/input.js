// The JavaScript half of the web backend's input (web/PageInput.h), linked
// into the module's JavaScript with --pre-js: pointer events of
// Module.canvas, the back keys and the browser's back button.
Module.gfInput = (function () {
    let canvas = null;
    // The pointer whose touch the game has: {id, x, y}; null: none.
    let active = null;
    let started = false;
    // Touch events handed to the game so far, by kind, and back keys.
    const handed = { began: 0, moved: 0, ended: 0, back: 0 };
    const kinds = ["began", "moved", "ended"];

    function hand(kind, x, y, r) {
        handed[kinds[kind]]++;
        Module.ccall("gf_web_touch", null, ["number", "number", "number", "number", "number"], [kind, x, y, r.width, r.height]);
    }

    function send(kind, e) {
        const r = canvas.getBoundingClientRect();
        const x = e.clientX - r.left, y = e.clientY - r.top;
        active.x = x;
        active.y = y;
        hand(kind, x, y, r);
    }

    function down(e) {
        if (active !== null || (e.pointerType === "mouse" && e.button !== 0)) {
            return;
        }
        active = { id: e.pointerId, x: 0, y: 0 };
        try {
            canvas.setPointerCapture(e.pointerId);
        } catch (err) {
            // a pointer the browser no longer has: it ends at once
        }
        e.preventDefault();
        send(0, e);
    }
    function move(e) {
        if (active !== null && e.pointerId === active.id) {
            send(1, e);
        }
    }
    function up(e) {
        if (active !== null && e.pointerId === active.id) {
            send(2, e);
            active = null;
        }
    }
    // Taken by the browser (or the capture lost): ends where it was.
    function cancel(e) {
        if (active !== null && e.pointerId === active.id) {
            hand(2, active.x, active.y, canvas.getBoundingClientRect());
            active = null;
        }
    }
    function noMenu(e) {
        e.preventDefault();
    }

    function back() {
        if (typeof Module.takesBack === "function" && Module.takesBack()) {
            return;
        }
        handed.back++;
        Module.ccall("gf_web_back_key", null, [], []);
    }
    function key(e) {
        if (e.key !== "Escape" && e.key !== "Backspace") {
            return;
        }
        const t = e.target;
        if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName || ""))) {
            return; // typing in the embedding page
        }
        e.preventDefault();
        back();
    }
    function ours() {
        return !!(history.state && history.state.glimmerfall);
    }
    function popState() {
        if (ours()) {
            return; // forward onto the page's own entry again
        }
        history.pushState({ glimmerfall: true }, "");
        back();
    }

    // What the page listens to while the game plays.
    function listen(how) {
        const handlers = [["pointerdown", down], ["pointermove", move], ["pointerup", up], ["pointercancel", cancel],
                          ["lostpointercapture", cancel], ["contextmenu", noMenu]];
        // (No destructuring: Emscripten's optimiser of this version drops it.)
        handlers.forEach(function (h) { canvas[how](h[0], h[1]); });
        window[how]("keyup", key);
        window[how]("popstate", popState);
    }

    return {
        start() {
            canvas = Module.canvas;
            if (started || !canvas) {
                return;
            }
            started = true;
            listen("addEventListener");
            if (!ours()) {
                history.pushState({ glimmerfall: true }, "");
            }
        },
        stop() {
            if (!started) {
                return;
            }
            started = false;
            active = null;
            listen("removeEventListener");
        },
        handed: handed,
        // Leaves the page the way it came (the game's exit): past the page's
        // own history entry. False when there is nowhere to go back to.
        leave() {
            Module.gfInput.stop();
            if (history.length > 2) {
                history.go(-2);
                return true;
            }
            return false;
        },
    };
})();
