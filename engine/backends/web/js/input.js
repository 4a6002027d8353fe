// The JavaScript half of the web backend's input (web/PageInput.h), linked
// into the module's JavaScript with --pre-js: pointer events of
// Module.canvas, the back keys and the browser's back button.
//
// The page is the game's own when Module.ownPage says so (the built
// index.html): then Escape and Backspace anywhere on it are the back key, and
// at the top of the window (not in a frame) the browser's back button too,
// through one history entry of the page's own. On any other page (one that
// embeds the game, or a frame of someone else's) the keys are the game's only
// while the game (Module.gameElement, or the canvas) has the focus, which a
// press on the canvas gives it, and no history entry is made.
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
        // The press's default (which would focus the canvas) is prevented.
        if (typeof canvas.focus === "function") {
            canvas.focus({ preventScroll: true });
        }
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
    function ownPage() {
        return Module.ownPage === true;
    }
    // The browser's back button and history are the game's only on its own
    // page at the top of the window: in a frame the history is the top
    // page's too.
    function ownsHistory() {
        return ownPage() && window.parent === window;
    }
    function hasFocus(t) {
        const game = Module.gameElement || canvas;
        return !!(t && game && typeof game.contains === "function" && game.contains(t));
    }
    function key(e) {
        if (e.key !== "Escape" && e.key !== "Backspace") {
            return;
        }
        const t = e.target;
        if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName || ""))) {
            return; // typing in the embedding page
        }
        if (!ownPage() && !hasFocus(t)) {
            return; // the embedding page's own key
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
        if (ownsHistory()) {
            window[how]("popstate", popState);
        }
    }

    return {
        start() {
            canvas = Module.canvas;
            if (started || !canvas) {
                return;
            }
            started = true;
            listen("addEventListener");
            if (ownsHistory() && !ours()) {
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
        // The game's exit. On its own page it leaves the page the way it
        // came, past the page's own history entry (false when there is
        // nowhere to go back to). Anywhere else it navigates nothing and
        // tells the page around it: a message {glimmerfall: "exit"} posted
        // to the embedding window (the frame's parent, or the page itself),
        // and false.
        leave() {
            Module.gfInput.stop();
            if (!ownsHistory()) {
                window.parent.postMessage({ glimmerfall: "exit" }, "*");
                return false;
            }
            if (history.length > 2) {
                history.go(-2);
                return true;
            }
            return false;
        },
    };
})();
