// The page in a real browser (headless Chromium), one case a run:
//
//   node tests/web/page_test.js CASE
//
// GF_WEB_PAGE is the built page's folder, GF_WEB_SINGLE_FILE the page as one
// file, GF_NATIVE_SIM the machine's own
// runner (the release build's), GF_WEB_WORK a folder for what a failed case
// leaves to look at. Every case fails when the page writes an error to its
// console. Cases:
//   golden          every golden scenario played in the page's session mode
//                   gives the golden trace and dumps byte for byte
//   same-as-native  the tour's scripted input, and a session with host
//                   methods missing, give the trace, dumps and warnings of
//                   the native runner
//   store-reload    an unlock made before a reload is there after it
//   reward-reload   a reload 0 to 100 ms after the host's reward call
//                   returned keeps the unlock, many times over
//   tabs-store      two tabs on one store: an unlock of one and a language
//                   of the other are both kept, whichever wrote last
//   cut-store       a store cut before its first-run marker keeps the unlocks
//                   before the cut
//   damaged-store   a store in the browser's storage that cannot be read
//                   is kept aside with the desktop's warning; the game starts
//                   from defaults
//   host-missing    a host object without some methods: the warnings, once
//                   each however often the game asks, and the game goes on
//   hidden-lockout  a tab hidden in the middle of an input lock-out: no
//                   frame while hidden, and the lock-out ends after its own
//                   time once the tab is back
//   person          a person's path through the drawn page with real mouse,
//                   touch and keys at design points: language, main menu,
//                   hub, every activity, a rewarded video watched in the
//                   page's overlay, the browser's back button, the exit
//                   dialog; a screenshot of each screen (GF_WEB_SHOTS, by
//                   default the work folder's screenshots/); a reload keeps
//                   the unlock; the window turned upright mid-game
//   banner          the default host at a scale level below 1 (?banner=0.9):
//                   the game shrinks, the banner strip under it, and a tap
//                   lands where the game tests it
//   no-webgl        a browser that cannot draw with WebGL: the page says so
//                   instead of loading for ever
//   notices         a notice the player did not ask for (the main menu's
//                   own call for the maker's other games) is shown below the
//                   game's picture, and the game takes its touches
//   pixel-ratio     the canvas drawn at the display's own pixel ratio (2.625,
//                   3), within its bound of pixels in a large window
//   compressed      the server hands out the precompressed files (.br, .gz)
//                   with their Content-Encoding, by Accept-Encoding; the
//                   browser gets every file of the game compressed
//   slow-network    at 1.6 Mbit/s with a round trip of 150 ms: the bar of
//                   the bytes loaded moves up to their total, then goes,
//                   and the game draws its first frame
//   tap-opens-overlay  a finger's tap that opens an overlay (an advert, a
//                   rewarded video) leaves it open; a tap of its own on it
//                   is the overlay's
//   embedded        the example page of a site of its own with the game in
//                   its subfolder: every file from the game's folder, and
//                   the game plays
//   embedded-keys   on the embedding page, Escape and Backspace are the
//                   game's back key only while the game has the focus
//   framed          the game's page in a frame of someone else's page: no
//                   history entry of the game's; the exit dialog's "Yes"
//                   posts a message to the page and navigates nothing
//   canvas-2d       Chromium without WebGL draws the game with the canvas's
//                   2D context: the same pictures as WebGL's
//   firefox         so does headless Firefox (firefox-esr, over WebDriver
//                   BiDi), which has no WebGL here; and it plays
//   single-file     the page as one file (under 2 MB compressed) plays in a
//                   sandboxed frame (sandbox="allow-scripts"), fetching
//                   nothing
//   missing-file    the page without its asset folder, its wasm or its
//                   script: a clear message, and ready rejects
//   missing-asset   asset files missing, a real PNG, one the browser cannot
//                   decode, sounds real, undecodable and missing, a lost
//                   WebGL context, on a display of two pixels a point: the
//                   desktop's warnings and pictures, and the game plays on
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const browser = require("./browser.js");
const png = require("./png.js");
const { serve } = require("../../scripts/web-serve.js");

const root = path.resolve(__dirname, "../..");
const pageFolder = process.env.GF_WEB_PAGE || path.join(root, "build-web/page");
const singleFile = process.env.GF_WEB_SINGLE_FILE || path.join(pageFolder, "../single/glimmerfall.html");
const nativeSim = process.env.GF_NATIVE_SIM || path.join(root, "build/bin/glimmerfall-sim");
const work = process.env.GF_WEB_WORK || path.join(os.tmpdir(), "glimmerfall-web-work");

// The taps of the scenarios, in design points.
const toMainMenu = "wait 10.7\n";
const toNecklacePageTwo = [
    "wait 10.7", "tap 384 200", "wait 0.5", "tap 374.239828 280.268951", "wait 2.0",
    "tap 70 494.029541", "wait 2.0", "tap 726.437134 171.559189", "wait 1.2", ""].join("\n");
const necklaceSeven = "tap 715 650\nwait 0.2\n";

function scenario(name) {
    return fs.readFileSync(path.join(root, "tests/scenarios", name + ".txt"), "utf8");
}

// The native runner's trace, dumps and standard error for a script.
function runNative(script, options) {
    if (!fs.existsSync(nativeSim)) {
        throw new Error("no native runner at " + nativeSim + " to compare with: build it first " +
                        "(cmake --preset default && cmake --build --preset default --target glimmerfall-sim) " +
                        "or set GF_NATIVE_SIM");
    }
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerfall-native-"));
    try {
        fs.writeFileSync(path.join(dir, "script.txt"), script);
        const run = childProcess.spawnSync(nativeSim, [...(options || []), "--trace", "trace.txt", "script.txt"],
                                           { cwd: dir, encoding: "utf8" });
        assert.strictEqual(run.status, 0, "the native runner failed: " + run.stderr);
        const files = {};
        for (const name of fs.readdirSync(dir)) {
            if (name !== "script.txt" && name !== "trace.txt") {
                files[name] = fs.readFileSync(path.join(dir, name), "utf8");
            }
        }
        return { trace: fs.readFileSync(path.join(dir, "trace.txt"), "utf8"), files: files,
                 warnings: run.stderr.split("\n").filter(Boolean) };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// Keeps both sides of a difference in the work folder and fails.
function sameText(what, got, expected) {
    if (got === expected) {
        return;
    }
    const dir = path.join(work, what.replace(/[^A-Za-z0-9.-]+/g, "_"));
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, "page"), got);
    fs.writeFileSync(path.join(dir, "expected"), expected);
    throw new Error(what + " differs (diff " + path.join(dir, "page") + " " + path.join(dir, "expected") + ")");
}

function sameSession(name, got, expected) {
    assert.strictEqual(got.status, 0, name + ": the session failed: " + got.error);
    sameText(name + " trace.txt", got.trace, expected.trace);
    assert.deepStrictEqual(Object.keys(got.files).sort(), Object.keys(expected.files).sort(),
                           name + ": the dumps written differ");
    for (const file of Object.keys(expected.files)) {
        sameText(name + " " + file, got.files[file], expected.files[file]);
    }
}

// A tab on the page at query, ready.
async function openGame(site, query) {
    const tab = await browser.newPage(site.browser);
    await tab.page.goto(site.url + (query || ""));
    await tab.page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
    return tab;
}

function state(page) {
    return page.evaluate(function () { return glimmerfall.state(); });
}

function run(page, script) {
    return page.evaluate(function (s) { glimmerfall.run(s); }, script);
}

function sleep(ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
}

// --- the drawn page, as a person uses it ----------------------------------------

// The page goes on drawing frames (it is not stuck): five more within 3 s,
// however loaded the machine.
async function drawsOn(page) {
    const drawn = await page.evaluate(function () { return glimmerfall.drawn(); });
    const deadline = Date.now() + 3000;
    let now = drawn;
    while (now < drawn + 5 && Date.now() < deadline) {
        await sleep(50);
        now = await page.evaluate(function () { return glimmerfall.drawn(); });
    }
    assert.ok(now >= drawn + 5, "the page stopped drawing (" + drawn + " frames drawn, then " + now + ")");
}

// A landscape window: the page letterboxes the portrait game into it.
const kWindow = { width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true };

// Where a design point (768 x 1024, origin bottom left) is on the page.
async function onPage(page, x, y) {
    const r = await page.evaluate(function () {
        const b = document.getElementById("game").getBoundingClientRect();
        return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    return { x: r.left + x / 768 * r.width, y: r.top + (1024 - y) / 1024 * r.height };
}

// A click of the mouse, pressed for a moment as a hand does.
async function click(page, x, y) {
    const p = await onPage(page, x, y);
    await page.mouse.click(p.x, p.y, { delay: 40 });
}

// A tap of one finger.
async function touch(page, x, y) {
    const p = await onPage(page, x, y);
    await page.touchscreen.touchStart(p.x, p.y);
    await sleep(40);
    await page.touchscreen.touchEnd();
}

// Clicks a design point that locks the game's input; the frame in which it
// did, watched frame by frame (the game's animation frame runs first).
async function clickLocking(page, x, y) {
    const watching = page.evaluate(function () {
        return new Promise(function (resolve) {
            const deadline = performance.now() + 3000;
            (function look() {
                const s = glimmerfall.state();
                if (!s.input_enabled || performance.now() > deadline) {
                    resolve(s.frame);
                } else {
                    requestAnimationFrame(look);
                }
            })();
        });
    });
    await click(page, x, y);
    return watching;
}

// The game's own time passes (its fixed frames, at once).
function wait(page, seconds) {
    return run(page, "wait " + seconds + "\n");
}

async function expectScene(page, scene, what) {
    const s = await state(page);
    assert.strictEqual(s.scene, scene, what + ": the page shows " + s.scene);
    return s;
}

function hasPath(s, p) {
    return s.nodes.some(function (n) { return n.path === p; });
}

function shows(s, picture) {
    return s.nodes.some(function (n) { return n.picture === picture; });
}

// The canvas's pixel at a design point, drawn afresh: [r, g, b].
async function pixel(page, x, y) {
    return page.evaluate(function (px, py) {
        const c = document.getElementById("game");
        const got = glimmerfall.pixels(Math.floor(px / 768 * c.width), Math.floor((1024 - py) / 1024 * c.height), 1, 1);
        return got ? got.data.slice(0, 3) : null;
    }, x, y);
}

// Waits (a picture is decoded a moment after it is first drawn) until the
// pixel at a design point is near the colour rgb.
async function until(page, x, y, rgb, what) {
    const deadline = Date.now() + 5000;
    let got;
    while (Date.now() < deadline) {
        got = await pixel(page, x, y);
        if (near(got, rgb)) {
            return;
        }
        await sleep(50);
    }
    throw new Error(what + ": the pixel at (" + x + ", " + y + ") is " + JSON.stringify(got) + ", not " + JSON.stringify(rgb));
}

// The page's sound once test(sound) holds, within 5 s: the browser decodes a
// file on its own time, so what plays starts a while after it is asked for.
async function soundWhen(page, test, what) {
    const deadline = Date.now() + 5000;
    let sound;
    while (Date.now() < deadline) {
        sound = await page.evaluate(function () { return glimmerfall.sound(); });
        if (test(sound)) {
            return sound;
        }
        await sleep(50);
    }
    throw new Error(what + ": the page's sound is " + JSON.stringify(sound));
}

function near(got, rgb, tolerance) {
    return !!got && got.every(function (v, i) { return Math.abs(v - rgb[i]) <= (tolerance || 6); });
}

function hex(colour) {
    return [1, 3, 5].map(function (i) { return parseInt(colour.slice(i, i + 2), 16); });
}

const shots = process.env.GF_WEB_SHOTS || path.join(work, "screenshots");

// The game's part of the page (canvas and the host's overlays) as a PNG.
// The game's time runs ahead of the page's here (its waits are played at
// once): a notice the host showed a while ago in the game's time is let go
// first, as it would have gone by then, unless it is the screen's own.
async function screenshot(page, name, keepNotice) {
    if (!keepNotice) {
        await page.evaluate(function () {
            document.querySelectorAll(".gf-notice").forEach(function (n) { n.remove(); });
        });
    }
    fs.mkdirSync(shots, { recursive: true });
    const stage = await page.$("#stage");
    await stage.screenshot({ path: path.join(shots, name + ".png") });
}

// Through the loading screen to the main menu, to the hub, to the dress-up
// screen's necklaces on their second page, with the touches a person makes.
async function toNecklacesPageTwo(page) {
    await wait(page, 10.7);
    await touch(page, 384, 200);
    await wait(page, 0.5);
    await click(page, 374.239828, 280.268951);
    await wait(page, 2.0);
    await touch(page, 70, 494.029541);
    await wait(page, 2.0);
    await click(page, 726.437134, 171.559189);
    await wait(page, 1.2);
}

// A site of a case's own: the files lay(folder) puts in a temporary folder,
// served on 127.0.0.1 beside the page's; close() ends it and removes them.
async function siteOf(lay) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerfall-site-"));
    try {
        lay(folder);
        const s = await serve(folder, 0);
        return {
            url: s.url,
            folder: folder,
            close() {
                s.server.close();
                fs.rmSync(folder, { recursive: true, force: true });
            },
        };
    } catch (e) {
        fs.rmSync(folder, { recursive: true, force: true });
        throw e;
    }
}

// A site with the example page that embeds the game, the game's folder
// beside it as game/.
function embeddingSite() {
    return siteOf(function (folder) {
        fs.copyFileSync(path.join(root, "apps/web/embedding-example.html"), path.join(folder, "index.html"));
        copyPage(path.join(folder, "game"));
    });
}

// Someone else's page with a frame (iframe#frame, its attributes as given,
// 384 x 552), which records the messages the page is sent in window.told.
function pageWithFrame(attributes) {
    return ["<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">",
            "<title>News</title></head><body><h1>News</h1>",
            "<iframe id=\"frame\" " + attributes + " width=\"384\" height=\"552\"></iframe>",
            "<script>window.told = []; addEventListener(\"message\", function (e) { told.push(e.data); });</script>",
            "</body></html>", ""].join("\n");
}

// The built page copied into a folder (as it is, its times too).
function copyPage(to) {
    fs.cpSync(pageFolder, to, { recursive: true, preserveTimestamps: true });
}

// A GET of the server: {headers, body} (the body as it came).
function get(url, headers) {
    return new Promise(function (resolve, reject) {
        http.get(url, { headers: headers }, function (res) {
            const parts = [];
            res.on("data", function (d) { parts.push(d); });
            res.on("end", function () { resolve({ headers: res.headers, body: Buffer.concat(parts) }); });
        }).on("error", reject);
    });
}

// What became of glimmerfall.ready within 15 s: "started", the reason it
// rejected with, or "never settled".
function settled(page) {
    return page.evaluate(function () {
        return Promise.race([
            glimmerfall.ready.then(function () { return "started"; }, function (e) { return e.message; }),
            new Promise(function (resolve) { setTimeout(function () { resolve("never settled"); }, 15000); }),
        ]);
    });
}

// The same screens drawn with WebGL in the tests' Chromium and with the
// canvas's 2D context in another browser (flat, its page at url) are the
// same picture but for a few edge pixels; the other browser's tab.
async function drawnFlatAsWebgl(site, flat, url) {
    const screens = [
        { what: "the loading screen", script: "wait 1\n" },
        { what: "the main menu", script: toMainMenu + "wait 1\n" },
        { what: "the dress-up necklaces", script: toNecklacePageTwo },
    ];
    const pictures = async function (b, at, kind) {
        const tab = await browser.newPage(b);
        await tab.page.setViewport({ width: 384, height: 552, deviceScaleFactor: 1 });
        const got = [];
        for (const s of screens) {
            await tab.page.goto(at + "?seed=1");
            assert.strictEqual(await settled(tab.page), "started", kind + ": " + s.what);
            assert.strictEqual(await tab.page.evaluate(function () { return Module.gfGl.drawing(); }), kind,
                               s.what + ": not drawn with " + kind);
            // The game's frames run in real time too: the screen's script
            // starts at the same frame, and its picture is read before
            // another frame can run.
            const picture = await tab.page.evaluate(function (script) {
                const start = 120 - glimmerfall.state().frame;
                if (start < 1) {
                    return null;
                }
                glimmerfall.run("frames " + start + "\n" + script);
                const p = glimmerfall.pixels();
                let text = "";
                for (let k = 0; k < p.data.length; k += 8192) {
                    text += String.fromCharCode.apply(null, p.data.slice(k, k + 8192));
                }
                return { width: p.width, height: p.height, data: btoa(text) };
            }, s.script);
            assert.ok(picture, kind + ": " + s.what + ": more than 120 frames ran before the script");
            got.push({ width: picture.width, height: picture.height, data: Buffer.from(picture.data, "base64") });
        }
        return { tab: tab, got: got };
    };
    const webgl = await pictures(site.browser, site.url, "webgl");
    await webgl.tab.page.close();
    const drawn = await pictures(flat, url, "2d");
    screens.forEach(function (s, i) {
        const a = webgl.got[i], b = drawn.got[i];
        assert.deepStrictEqual([b.width, b.height], [a.width, a.height], s.what + ": the pictures' sizes");
        let off = 0, sum = 0;
        for (let k = 0; k < a.data.length; k += 4) {
            const d = Math.max(Math.abs(a.data[k] - b.data[k]), Math.abs(a.data[k + 1] - b.data[k + 1]),
                               Math.abs(a.data[k + 2] - b.data[k + 2]));
            sum += d;
            if (d > 48) {
                off++;
            }
        }
        const pixels = a.width * a.height;
        console.log(s.what + ": " + (100 * off / pixels).toFixed(2) + " % of the pixels differ, mean " +
                    (sum / pixels).toFixed(2));
        // Edges of shapes and letters fall a little differently.
        if (off / pixels >= 0.01 || sum / pixels >= 1.5) {
            // Both pictures are kept in the work folder to look at.
            const kept = path.join(work, "flat");
            fs.mkdirSync(kept, { recursive: true });
            for (const [name, p] of [["webgl", a], ["2d", b]]) {
                fs.writeFileSync(path.join(kept, i + "-" + name + ".png"), png.fromRgba(p.width, p.height, p.data));
            }
            throw new Error(s.what + ": the 2D picture is not WebGL's (" + off + " of " + pixels +
                            " pixels differ, mean " + (sum / pixels).toFixed(2) + "; both in " + kept + ")");
        }
    });
    await drawsOn(drawn.tab.page);
    drawn.tab.log.warnings = drawn.tab.log.warnings.filter(function (w) { return !w.includes("has no WebGL"); });
    return drawn.tab;
}

// The browser's own console line for a file the server did not have: the
// one error a case that leaves out a file expects.
function notFoundLines(log) {
    log.errors = log.errors.filter(function (e) { return !/Failed to load resource: .* 404/.test(e); });
}

const cases = {
    async golden(site) {
        const tab = await openGame(site, "?session");
        for (const file of fs.readdirSync(path.join(root, "tests/scenarios")).sort()) {
            const name = path.basename(file, ".txt");
            const got = await tab.page.evaluate(function (s, n) { return glimmerfall.playSession(s, { name: n }); },
                                                scenario(name), file);
            const golden = path.join(root, "tests/golden", name);
            const expected = { trace: fs.readFileSync(path.join(golden, "trace.txt"), "utf8"), files: {} };
            for (const f of fs.readdirSync(golden)) {
                if (f !== "trace.txt") {
                    expected.files[f] = fs.readFileSync(path.join(golden, f), "utf8");
                }
            }
            sameSession(name, got, expected);
            assert.deepStrictEqual(got.warnings, [], name + ": the session warned");
            console.log("same as the golden run: " + name);
        }
        return tab;
    },

    async "same-as-native"(site) {
        const tab = await openGame(site, "?session");
        const tour = fs.readFileSync(path.join(root, "scripts/tour.txt"), "utf8")
            .split("\n").filter(function (l) { return !l.startsWith("screenshot "); }).join("\n");
        const sessions = [
            { name: "tour", script: tour, native: [], page: {} },
            // Looked up every frame, and once; the warnings are the runner's.
            { name: "first-launch without getScaleLevel and moreGames", script: scenario("first-launch"),
              native: ["--host-missing", "getScaleLevel", "--host-missing", "moreGames"],
              page: { hostMissing: ["getScaleLevel", "moreGames"] } },
            { name: "dress-up in German at scale 0.9", script: scenario("dressup-necklace-unlock"),
              native: ["--lang", "de", "--host-scale", "0.9", "--seed", "7"],
              page: { lang: "de", hostScale: Math.fround(0.9), seed: 7 } },
        ];
        for (const s of sessions) {
            const expected = runNative(s.script, s.native);
            const got = await tab.page.evaluate(function (script, o) { return glimmerfall.playSession(script, o); },
                                                s.script, s.page);
            sameSession(s.name, got, expected);
            assert.deepStrictEqual(got.warnings, expected.warnings, s.name + ": the warnings differ");
            console.log("same as the native runner: " + s.name);
        }
        assert.ok(tab.log.warnings.length > 0, "the missing host methods were not warned about in the console");
        tab.log.warnings.length = 0;
        return tab;
    },

    async "store-reload"(site) {
        const tab = await openGame(site, "?seed=1");
        const page = tab.page;
        // A host whose rewarded video is watched to the end a moment later,
        // as a real one calls back after the video.
        await page.evaluate(function () {
            window.videos = 0;
            glimmerfall.host = Object.assign(GlimmerfallHost.quiet(1, []), {
                callRewardedVideo: function () {
                    window.videos++;
                    setTimeout(function () { glimmerfall.callNative("callCppMethod"); }, 100);
                },
            });
        });
        await run(page, toNecklacePageTwo + necklaceSeven);
        assert.strictEqual(await page.evaluate(function () { return window.videos; }), 1,
                           "the locked necklace asked for no video");
        await page.waitForFunction(function () { return glimmerfall.state().store.neckless === true; },
                                   { timeout: 10000 });
        await page.evaluate(function () { return glimmerfall.written(); });

        await page.reload();
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        const after = await state(page);
        assert.strictEqual(after.store.neckless, true, "the unlock is gone after the reload");
        assert.strictEqual(after.scene, "Loading_Screen", "the reloaded page does not start afresh");
        // Necklace seven is worn now without a video.
        await page.evaluate(function () {
            window.videos = 0;
            glimmerfall.host = Object.assign(GlimmerfallHost.quiet(1, []), {
                callRewardedVideo: function () { window.videos++; },
            });
        });
        await run(page, toNecklacePageTwo + necklaceSeven);
        const worn = await state(page);
        assert.strictEqual(await page.evaluate(function () { return window.videos; }), 0,
                           "the unlocked necklace asked for a video again");
        assert.ok(worn.nodes.some(function (n) { return n.picture === "DressupNecklace 7_Use.png"; }),
                  "necklace seven is not worn");
        return tab;
    },

    async "reward-reload"(site) {
        // The host's call that grants the reward (glimmerfall.callNative)
        // takes it in the call itself: a reload at any moment after it
        // returned keeps the unlock. Each trial on a fresh browser profile
        // of its own (a browser context), the reload made by the page itself
        // 0 to 100 ms after the call returned.
        const delays = [0, 10, 25, 50, 100];
        const rounds = 3;
        const lost = [];
        let trials = 0;
        let last = null;
        for (let round = 0; round < rounds; ++round) {
            for (let d = 0; d < delays.length; ++d) {
                const delay = delays[d];
                const context = await site.browser.createBrowserContext();
                try {
                    const tab = await browser.newPage(context);
                    const page = tab.page;
                    await page.goto(site.url + "?seed=1");
                    await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
                    await page.evaluate(function () {
                        glimmerfall.host = Object.assign(GlimmerfallHost.quiet(1, []), {
                            callRewardedVideo: function () {},
                        });
                    });
                    await run(page, toNecklacePageTwo + necklaceSeven);
                    const reloaded = page.waitForNavigation();
                    const inCall = await page.evaluate(function (ms) {
                        glimmerfall.callNative("callCppMethod");
                        const unlocked = glimmerfall.state().store.neckless;
                        if (ms === 0) {
                            location.reload();
                        } else {
                            setTimeout(function () { location.reload(); }, ms);
                        }
                        return unlocked;
                    }, delay);
                    assert.strictEqual(inCall, true, "the reward was not taken in the call");
                    await reloaded;
                    await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
                    ++trials;
                    if ((await state(page)).store.neckless !== true) {
                        lost.push(delay + " ms");
                    }
                    assert.deepStrictEqual(tab.log.errors, [], "the page's console shows errors");
                    last = tab;
                } finally {
                    await context.close();
                }
            }
        }
        console.log("reloads after the reward: " + (trials - lost.length) + " of " + trials + " kept the unlock");
        assert.deepStrictEqual(lost, [], "the unlock was lost by reloads this long after the reward");
        return { log: { errors: [], warnings: last ? last.log.warnings : [] } };
    },

    async "tabs-store"(site) {
        // Two tabs of the page on one browser profile, as a person may leave
        // them: tab A earns an unlock, then tab B, which read the store before,
        // picks a language. Both are kept, whichever tab wrote last, and each
        // tab takes in what the other saved.
        const a = await openGame(site, "?seed=1");
        const b = await openGame(site, "?seed=1");
        // The tab in front plays; the other is hidden, the game in its
        // background, as in a browser's window.
        await a.page.bringToFront();
        await a.page.evaluate(function () {
            glimmerfall.host = Object.assign(GlimmerfallHost.quiet(1, []), { callRewardedVideo: function () {} });
        });
        await run(a.page, toNecklacePageTwo + necklaceSeven);
        await a.page.evaluate(function () { glimmerfall.callNative("callCppMethod"); });
        assert.strictEqual((await state(a.page)).store.neckless, true, "tab A's reward was not taken");
        // Tab B: the main menu's language button, then the second language.
        await b.page.bringToFront();
        await run(b.page, "wait 10.5\ntap 700 100\nwait 1.2\ntap 380 740\nframes 2\n");
        assert.strictEqual((await state(b.page)).store.set_language, 2, "tab B picked no language");
        await a.page.waitForFunction(function () { return glimmerfall.state().store.set_language === 2; },
                                     { timeout: 10000 });
        await b.page.waitForFunction(function () { return glimmerfall.state().store.neckless === true; },
                                     { timeout: 10000 });
        await a.page.evaluate(function () { return glimmerfall.written(); });
        await b.page.evaluate(function () { return glimmerfall.written(); });
        // A third tab, and each tab reloaded, find both.
        const c = await openGame(site, "?seed=1");
        const pages = [c.page, a.page, b.page];
        for (let i = 0; i < pages.length; ++i) {
            if (i > 0) {
                await pages[i].reload();
                await pages[i].evaluate(function () { return glimmerfall.ready.then(function () {}); });
            }
            const store = (await state(pages[i])).store;
            assert.strictEqual(store.neckless, true, "tab " + "CAB"[i] + ": tab A's unlock was lost");
            assert.strictEqual(store.set_language, 2, "tab " + "CAB"[i] + ": tab B's language was lost");
        }
        for (const tab of [a, b]) {
            assert.deepStrictEqual(tab.log.errors, [], "a tab's console shows errors");
        }
        return c;
    },

    async "cut-store"(site) {
        // A store file cut inside its "temp" line (a write the tab never
        // finished): the first-run marker is gone, the unlock before it kept.
        // The next load keeps the unlock, as the desktop does.
        const tab = await openGame(site, "?seed=1");
        const page = tab.page;
        await page.waitForFunction(function () { return glimmerfall.state().frame > 0; }, { timeout: 10000 });
        await page.evaluate(function () {
            const file = Module.persistentFolder + "/settings.store";
            const text = Module.FS.readFile(file, { encoding: "utf8" }).replace("bool neckless false\n",
                                                                                 "bool neckless true\n");
            Module.FS.writeFile(file, text.substring(0, text.indexOf("int temp 1\n") + 5));
            Module.gfWeb.writeBack();
            return glimmerfall.written();
        });
        tab.log.warnings.length = 0;
        await page.reload();
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        const after = await state(page);
        assert.strictEqual(after.store.neckless, true, "the unlock before the cut is lost");
        assert.strictEqual(after.store.temp, 1, "the marker was not written back");
        const warning = tab.log.warnings.find(function (w) { return w.includes("is cut short"); });
        assert.ok(warning && warning.includes("neckless"), "no warning naming what was kept: " +
                  JSON.stringify(tab.log.warnings));
        return tab;
    },

    async "damaged-store"(site) {
        // A store's file (its first line is a store's) that cannot be read.
        const garbage = "# settings store, then no line a store writes\n";
        const tab = await openGame(site, "?seed=1");
        const page = tab.page;
        // The launch's writes reach the store file with the first frame: the
        // damage comes after them.
        await page.waitForFunction(function () { return glimmerfall.state().frame > 0; }, { timeout: 10000 });
        await page.evaluate(function (text) {
            Module.FS.writeFile(Module.persistentFolder + "/settings.store", text);
            Module.gfWeb.writeBack();
            return glimmerfall.written();
        }, garbage);
        await page.reload();
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        const folder = await page.evaluate(function () { return Module.persistentFolder; });
        const store = folder + "/settings.store";
        const warning = tab.log.warnings.find(function (w) { return w.includes("is damaged"); });
        assert.ok(warning, "no warning about the damaged store: " + JSON.stringify(tab.log.warnings));

        // The desktop's warning for the same file: the runner's, its path aside.
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerfall-damaged-"));
        let nativeWarning;
        try {
            fs.writeFileSync(path.join(dir, "settings.store"), garbage);
            const native = runNative("frames 1\n", ["--store", path.join(dir, "settings.store")]);
            nativeWarning = native.warnings.find(function (w) { return w.includes("is damaged"); });
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
        assert.ok(nativeWarning, "the native runner gave no warning for the damaged store");
        const nativeText = nativeWarning.replace(/^warning: /, "").split(path.join(dir, "settings.store")).join(store);
        assert.strictEqual(warning.replace(/^glimmerfall: /, ""), nativeText, "not the desktop's warning");

        const kept = await page.evaluate(function (file) { return Module.FS.readFile(file, { encoding: "utf8" }); },
                                         store + ".corrupt");
        assert.strictEqual(kept, garbage, "the damaged store was not kept aside as it was");
        const fresh = await state(page);
        assert.strictEqual(fresh.store.temp2, 1, "the game did not start from the defaults");
        assert.strictEqual(fresh.store.neckless, false, "the game did not start from the defaults");
        // The page plays on, drawn, and takes a touch.
        const frame = fresh.frame;
        await sleep(500);
        assert.ok((await state(page)).frame > frame + 10, "the page does not play on");
        await run(page, toMainMenu);
        await touch(page, 384, 200);
        await wait(page, 0.5);
        await expectScene(page, "level_screen", "play after the damaged store");
        await drawsOn(page);

        // Written back whole: the next load reads the new store without a warning.
        await page.evaluate(function () { return glimmerfall.written(); });
        tab.log.warnings.length = 0;
        await page.reload();
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        assert.deepStrictEqual(tab.log.warnings, [], "the store written after the damaged one is not read back");
        assert.strictEqual(await page.evaluate(function (file) {
            return Module.FS.readFile(file, { encoding: "utf8" });
        }, store + ".corrupt"), garbage, "the damaged store kept aside is gone after a reload");
        return tab;
    },

    async "host-missing"(site) {
        const tab = await openGame(site, "?seed=1");
        const page = tab.page;
        await page.evaluate(function () {
            glimmerfall.host = GlimmerfallHost.quiet(1, ["getScaleLevel", "displayVideoAds"]);
        });
        await run(page, toMainMenu);
        await click(page, 100, 200); // the video button
        await wait(page, 1);
        const s = await state(page);
        assert.strictEqual(s.scene, "Home_screen");
        await drawsOn(page);
        assert.strictEqual(s.input_enabled, true, "input stays off after the video button's lock-out");
        assert.strictEqual(s.state.scale_view, 1, "the scale level changed without the host's answer");
        const missing = function (name) {
            return tab.log.warnings.filter(function (w) { return w.includes("." + name + " "); });
        };
        assert.deepStrictEqual(missing("displayVideoAds"),
                               ["glimmerfall: host method org/glimmerfall/app/AppActivity.displayVideoAds ()V " +
                                "not found: no such static method"]);
        // Asked every frame for many frames, told a few times.
        const scale = missing("getScaleLevel");
        assert.ok(scale.length >= 2 && scale.length <= 4, "getScaleLevel's warnings: " + JSON.stringify(scale));
        assert.ok(scale[0].endsWith("getScaleLevel ()F not found: no such static method"), scale[0]);
        assert.ok(scale[1].includes("repeated 10 times so far"), scale[1]);
        tab.log.warnings.length = 0;
        return tab;
    },

    async "hidden-lockout"(site) {
        const tab = await openGame(site, "?seed=1");
        const page = tab.page;
        await run(page, toMainMenu);
        const tapped = await clickLocking(page, 100, 200); // the video button
        await run(page, "frames 6\n");
        const before = await state(page);
        assert.strictEqual(before.input_enabled, false, "the video button locked no input");

        // Another tab in front: this one is hidden.
        const other = await site.browser.newPage();
        await other.bringToFront();
        await page.waitForFunction(function () { return document.visibilityState === "hidden"; },
                                   { polling: 50, timeout: 5000 });
        const hidden = await state(page);
        await sleep(1500);
        const still = await state(page);
        assert.ok(still.frame <= hidden.frame + 1, "frames ran while the tab was hidden");
        assert.strictEqual(still.input_enabled, false, "the lock-out ended while the tab was hidden");
        assert.strictEqual(still.audio.music_paused, true, "the music plays on in a hidden tab");
        assert.notStrictEqual(await page.evaluate(function () { return glimmerfall.sound().state; }), "running",
                              "a hidden tab makes sound");

        await page.bringToFront();
        await other.close();
        // Watched frame by frame: the first frame with input on again.
        const on = await page.evaluate(function () {
            return new Promise(function (resolve) {
                const deadline = performance.now() + 5000;
                function look() {
                    const s = glimmerfall.state();
                    if (s.input_enabled || performance.now() > deadline) {
                        resolve(s);
                    } else {
                        requestAnimationFrame(look);
                    }
                }
                look();
            });
        });
        assert.strictEqual(on.input_enabled, true, "input is still off after the tab came back");
        // 0.8 s (48 frames) of the game's own time after the tap, whatever the
        // time hidden (counted, it would end at once). Both ends are seen a
        // few frames late when a loaded machine runs several frames in one
        // animation frame.
        assert.ok(on.frame >= tapped + 48 - 4 && on.frame <= tapped + 48 + 4,
                  "input came back at frame " + on.frame + ", the lock-out began at " + tapped);
        assert.strictEqual(on.audio.music_paused, false, "the music did not resume");
        // The click was a gesture: the page's sound is on again.
        await page.waitForFunction(function () { return glimmerfall.sound().state === "running"; },
                                   { timeout: 5000, polling: 20 });
        return tab;
    },

    async person(site) {
        const tab = await browser.newPage(site.browser);
        const page = tab.page;
        await page.setViewport(kWindow);
        await page.goto(site.url + "?seed=1");
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        const box = await page.evaluate(function () {
            const b = document.getElementById("game").getBoundingClientRect();
            return [b.left, b.top, b.width, b.height];
        });
        // (The strip of the host's notices, 40 px, is below the game.)
        assert.deepStrictEqual(box, [239, 0, 546, 728], "the game is not letterboxed to portrait in the window");

        await wait(page, 4.5);
        await expectScene(page, "Loading_Screen", "the loading screen");
        await screenshot(page, "01-loading");
        await wait(page, 6.5);
        await expectScene(page, "Home_screen", "the main menu");
        assert.ok(near(await pixel(page, 10, 1014), hex("#D6CBE6")), "the main menu's background is not drawn");
        await screenshot(page, "02-main-menu", true);

        // Two fingers: the first (on the language button) is the touch, the
        // second (on play) is not the game's, nor is the mouse's twin of either.
        const before = await page.evaluate(function () { return glimmerfall.input(); });
        const language = await onPage(page, 700, 100), play = await onPage(page, 384, 200);
        const cdp = await page.createCDPSession();
        const finger = function (type, points) { return cdp.send("Input.dispatchTouchEvent", { type: type, touchPoints: points }); };
        const one = { x: language.x, y: language.y, id: 1 }, two = { x: play.x, y: play.y, id: 2 };
        await finger("touchStart", [one]);
        await sleep(30);
        await finger("touchStart", [one, two]);
        await sleep(30);
        await finger("touchEnd", [one]);
        await sleep(30);
        await finger("touchEnd", []);
        await cdp.detach();
        const after = await page.evaluate(function () { return glimmerfall.input(); });
        assert.strictEqual(after.began - before.began, 1, "two fingers made more than one touch");
        assert.strictEqual(after.ended - before.ended, 1, "two fingers made more than one touch");
        await wait(page, 2.5);
        let s = await expectScene(page, "Home_screen", "the language popup");
        assert.ok(hasPath(s, "Home_screen/LanguageSelection"), "the first finger did not open the language popup");
        await screenshot(page, "03-language-popup");

        await click(page, 580, 740); // English
        await wait(page, 1.5);
        s = await expectScene(page, "Home_screen", "English");
        assert.ok(!hasPath(s, "Home_screen/LanguageSelection"), "the language popup stays");
        await touch(page, 384, 200);
        await wait(page, 1.5);
        await expectScene(page, "level_screen", "the hub");
        await screenshot(page, "04-hub");

        await click(page, 374.239828, 280.268951);
        await wait(page, 2.5);
        await expectScene(page, "Dressup_playarea", "dress-up");
        await screenshot(page, "05-dressup");
        await touch(page, 70, 494.029541);
        await wait(page, 2);
        await screenshot(page, "06-dressup-necklaces");
        await click(page, 715, 530);
        await wait(page, 1.5);
        s = await expectScene(page, "Dressup_playarea", "a necklace worn");
        assert.ok(shows(s, "DressupNecklace 3_Use.png"), "necklace three is not worn");
        await screenshot(page, "07-dressup-necklace-worn");

        // Necklace seven is locked: the page's rewarded video, watched to the end.
        await click(page, 726.437134, 171.559189);
        await wait(page, 1.2);
        await touch(page, 715, 650);
        await wait(page, 0.2);
        assert.strictEqual(await page.evaluate(function () { return glimmerfall.host.overlay(); }), "video",
                           "the locked necklace shows no rewarded video");
        await screenshot(page, "07b-rewarded-video");
        await page.click(".gf-watch");
        await page.waitForFunction(function () { return glimmerfall.state().store.neckless === true; },
                                   { timeout: 5000, polling: 20 });
        assert.strictEqual(await page.evaluate(function () { return glimmerfall.host.overlay(); }), "");
        await page.evaluate(function () { return glimmerfall.written(); });

        // Escape is the back key.
        await page.keyboard.press("Escape");
        await wait(page, 1.5);
        await expectScene(page, "level_screen", "Escape on dress-up");
        await touch(page, 586.666667, 700);
        await wait(page, 2.5);
        await expectScene(page, "Makeup_screen_playarea", "makeup");
        await screenshot(page, "08-makeup");
        await click(page, 150, 101.673973);
        await wait(page, 2);
        await screenshot(page, "09-makeup-lenses");

        // The browser's back button is the back key too, and the page stays.
        const url = page.url();
        await page.evaluate(function () { history.back(); });
        await page.waitForFunction(function () { return glimmerfall.input().back > 1; }, { timeout: 5000, polling: 20 });
        await wait(page, 1.5);
        await expectScene(page, "level_screen", "the browser's back button on makeup");
        assert.strictEqual(page.url(), url, "the back button left the page");
        await touch(page, 186.718587, 700.562195);
        await wait(page, 2.5);
        await expectScene(page, "spa_screen_playarea", "the spa");
        await screenshot(page, "10-spa");

        // Back to the main menu, whose back key asks the page's exit dialog.
        await page.keyboard.press("Escape");
        await wait(page, 1.5);
        await page.keyboard.press("Escape");
        await wait(page, 1.5);
        await expectScene(page, "Home_screen", "back twice from the spa");
        await page.keyboard.press("Escape");
        await wait(page, 0.2);
        assert.strictEqual(await page.evaluate(function () { return glimmerfall.host.overlay(); }), "exit",
                           "the main menu's back key shows no exit dialog");
        await screenshot(page, "11-exit-dialog");
        // The back key closes the dialog, and the game does not see it.
        const backs = (await page.evaluate(function () { return glimmerfall.input(); })).back;
        await page.keyboard.press("Escape");
        assert.strictEqual(await page.evaluate(function () { return glimmerfall.host.overlay(); }), "");
        assert.strictEqual((await page.evaluate(function () { return glimmerfall.input(); })).back, backs,
                           "the back key that closed the dialog reached the game");
        await drawsOn(page);

        // The unlock survives a reload: necklace seven is worn without a video.
        await page.reload();
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        assert.strictEqual((await state(page)).store.neckless, true, "the unlock is gone after the reload");
        await toNecklacesPageTwo(page);
        await click(page, 715, 650);
        await wait(page, 0.2);
        assert.strictEqual(await page.evaluate(function () { return glimmerfall.host.overlay(); }), "",
                           "the unlocked necklace asks for a video again");
        assert.ok(shows(await state(page), "DressupNecklace 7_Use.png"), "necklace seven is not worn after the reload");

        // A phone held upright (the window turned): the game fills its width,
        // letterboxed above and below, drawn at the display's density, and a
        // finger still lands on what it touches.
        await wait(page, 1.2);
        await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true });
        await page.keyboard.press("Escape");
        await wait(page, 1.5);
        await expectScene(page, "level_screen", "Escape on dress-up in the upright window");
        assert.deepStrictEqual(await page.evaluate(function () {
            const c = document.getElementById("game");
            const b = c.getBoundingClientRect();
            return [b.left, b.top, b.width, b.height, c.width, c.height];
        }), [0, 142, 390, 520, 1170, 1560], "the game is not letterboxed in an upright window");
        await touch(page, 586.666667, 700);
        await wait(page, 2.5);
        await expectScene(page, "Makeup_screen_playarea", "makeup touched in the upright window");

        // The exit dialog's "Yes" leaves the page the way it came.
        for (let i = 0; i < 2; i++) {
            await page.keyboard.press("Escape");
            await wait(page, 1.5);
        }
        await page.keyboard.press("Escape");
        await wait(page, 0.2);
        await Promise.all([page.waitForNavigation({ timeout: 5000 }), page.click(".gf-yes")]);
        assert.strictEqual(page.url(), "about:blank", "the exit dialog's Yes did not leave the page");
        console.log("screenshots in " + shots);
        return tab;
    },

    async banner(site) {
        const tab = await browser.newPage(site.browser);
        const page = tab.page;
        await page.setViewport(kWindow);
        await page.goto(site.url + "?seed=1&banner=0.9");
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        await wait(page, 10.7);
        const s = await expectScene(page, "Home_screen", "the main menu");
        assert.ok(Math.abs(s.state.scale_view - 0.9) < 1e-6, "the game's scale level is " + s.state.scale_view);
        const strip = await page.evaluate(function () {
            const b = document.querySelector(".gf-banner");
            const c = document.getElementById("game").getBoundingClientRect();
            if (!b) {
                return null;
            }
            const r = b.getBoundingClientRect();
            return [r.bottom - c.bottom, r.height / c.height, r.width / c.width];
        });
        assert.ok(strip && Math.abs(strip[0]) < 0.5 && Math.abs(strip[1] - 0.1) < 0.002 && strip[2] === 1,
                  "no banner strip of a tenth of the height at the game's bottom: " + JSON.stringify(strip));
        await screenshot(page, "12-main-menu-banner", true);
        // Play, where the game tests it at that scale (40 points lower).
        await touch(page, 384, 240);
        await wait(page, 1.5);
        await expectScene(page, "level_screen", "play at scale 0.9");
        await drawsOn(page);
        return tab;
    },

    async "no-webgl"(site) {
        const tab = await browser.newPage(site.browser);
        await tab.page.evaluateOnNewDocument(function () {
            HTMLCanvasElement.prototype.getContext = function () { return null; };
        });
        await tab.page.goto(site.url + "?seed=1");
        const failed = await tab.page.evaluate(function () {
            return glimmerfall.ready.then(function () { return ""; }, function (e) { return e.message; });
        });
        assert.strictEqual(failed, "the game could not start: this browser cannot draw it (no WebGL, no 2D canvas)");
        assert.strictEqual(await tab.page.$eval("#status", function (e) { return e.textContent; }),
                           "The game could not start: this browser cannot draw it (no WebGL, no 2D canvas).");
        return tab;
    },

    async "canvas-2d"(site) {
        // Chromium with WebGL turned off.
        const flat = await browser.open(pageFolder, { args: ["--disable-webgl"] });
        try {
            return await drawnFlatAsWebgl(site, flat.browser, flat.url);
        } finally {
            await flat.close();
        }
    },

    async firefox(site) {
        // Headless Firefox here has no WebGL.
        const firefox = await browser.openFirefox();
        try {
            const tab = await drawnFlatAsWebgl(site, firefox.browser, site.url);
            // It plays: a click on play reaches the hub.
            const page = tab.page;
            await page.goto(site.url + "?seed=1");
            assert.strictEqual(await settled(page), "started", "Firefox");
            await run(page, toMainMenu);
            await click(page, 384, 200);
            await wait(page, 0.5);
            await expectScene(page, "level_screen", "play in Firefox");
            await drawsOn(page);
            return tab;
        } finally {
            await firefox.close();
        }
    },

    async notices(site) {
        const tab = await browser.newPage(site.browser);
        const page = tab.page;
        await page.setViewport(kWindow);
        await page.goto(site.url + "?seed=1");
        assert.strictEqual(await settled(page), "started", "the page");
        // The main menu asks the host by itself for the maker's other games.
        await run(page, toMainMenu + "wait 11.5\n");
        await page.waitForSelector(".gf-notice", { timeout: 5000 });
        const where = await page.evaluate(function () {
            const n = document.querySelector(".gf-notice").getBoundingClientRect();
            const c = document.getElementById("game").getBoundingClientRect();
            return { notice: [n.left, n.top, n.right, n.bottom], game: [c.left, c.top, c.right, c.bottom],
                     onTitle: document.elementFromPoint(c.left + c.width / 2, c.top + c.height * 0.05).id };
        });
        const [l, t, r, b] = where.notice, [gl, gt, gr, gb] = where.game;
        assert.ok(r <= gl || l >= gr || b <= gt || t >= gb,
                  "the notice covers the game's picture: " + JSON.stringify(where));
        assert.strictEqual(where.onTitle, "game", "the main menu's title is not the game's to touch");
        // The game takes its touches while the notice is shown.
        await touch(page, 384, 200);
        await wait(page, 0.5);
        await expectScene(page, "level_screen", "play while the notice is shown");
        return tab;
    },

    async "pixel-ratio"(site) {
        const tab = await browser.newPage(site.browser);
        const page = tab.page;
        // Displays and windows: the canvas's backing store is drawn at the
        // display's own ratio, within the bound of 2304 x 3072 pixels.
        const displays = [
            { what: "a phone at 2.625", width: 412, height: 915, ratio: 2.625, store: [1082, 1441] },
            { what: "a phone at 3", width: 390, height: 844, ratio: 3, store: [1170, 1560] },
            { what: "a large window at 3", width: 1600, height: 2200, ratio: 3, store: [2304, 3072] },
        ];
        for (const d of displays) {
            await page.setViewport({ width: d.width, height: d.height, deviceScaleFactor: d.ratio, hasTouch: true });
            await page.goto(site.url + "?seed=1");
            assert.strictEqual(await settled(page), "started", d.what);
            await run(page, "frames 2\n");
            const got = await page.evaluate(function () {
                const c = document.getElementById("game");
                return [c.width, c.height];
            });
            assert.deepStrictEqual(got, d.store, d.what + ": the canvas's backing store");
            await drawsOn(page);
            console.log(d.what + ": " + got.join(" x "));
        }
        return tab;
    },

    async compressed(site) {
        // The server's answer to each Accept-Encoding: the form it names,
        // which decodes to the file.
        const wasm = fs.readFileSync(path.join(pageFolder, "glimmerfall.wasm"));
        const forms = [
            { accept: "gzip, deflate, br", encoding: "br" },
            { accept: "gzip", encoding: "gzip" },
            { accept: "br;q=0, gzip", encoding: "gzip" },
            { accept: "", encoding: undefined },
            { accept: "identity", encoding: undefined },
        ];
        for (const f of forms) {
            const got = await get(site.url + "glimmerfall.wasm", { "Accept-Encoding": f.accept });
            assert.strictEqual(got.headers["content-encoding"], f.encoding, "Accept-Encoding: " + f.accept);
            assert.strictEqual(got.headers["content-type"], "application/wasm", "Accept-Encoding: " + f.accept);
            assert.strictEqual(got.headers["vary"], "Accept-Encoding", "Accept-Encoding: " + f.accept);
            const decoded = f.encoding === "br" ? zlib.brotliDecompressSync(got.body)
                          : f.encoding === "gzip" ? zlib.gunzipSync(got.body) : got.body;
            assert.ok(decoded.equals(wasm), "Accept-Encoding: " + f.accept + ": not the file");
        }
        // The browser gets every file of the game compressed.
        const tab = await openGame(site, "?seed=1");
        const sizes = await tab.page.evaluate(function () {
            return performance.getEntriesByType("resource").map(function (e) {
                return [new URL(e.name).pathname, e.encodedBodySize, e.decodedBodySize];
            });
        });
        for (const file of ["/host.js", "/page.js", "/glimmerfall.js", "/glimmerfall.wasm", "/glimmerfall.data"]) {
            const entry = sizes.find(function (e) { return e[0] === file; });
            assert.ok(entry && entry[1] > 0 && entry[1] < entry[2] / 2, file + " did not come compressed: " +
                      JSON.stringify(entry));
        }
        return tab;
    },

    async "slow-network"(site) {
        const tab = await browser.newPage(site.browser);
        const page = tab.page;
        await browser.slowNetwork(page);
        await page.goto(site.url + "?seed=1", { waitUntil: "domcontentloaded" });
        // What the page shows while it loads, sampled until it has started.
        const seen = await page.evaluate(function () {
            return new Promise(function (resolve) {
                const samples = [];
                const started = performance.now();
                (function look() {
                    const bar = document.getElementById("progress");
                    const g = window.glimmerfall;
                    samples.push({ value: bar ? bar.value : -1, max: bar ? bar.max : -1, hidden: bar ? bar.hidden : true,
                                   loaded: g ? g.loaded() : null, text: document.getElementById("status").textContent });
                    const mark = performance.getEntriesByName("glimmerfall-first-frame")[0];
                    if (mark || performance.now() - started > 30000) {
                        resolve({ samples: samples, firstFrame: mark ? mark.startTime : -1 });
                    } else {
                        setTimeout(look, 50);
                    }
                })();
            });
        });
        assert.ok(seen.firstFrame > 0, "no first frame within 30 s: " + JSON.stringify(seen.samples.slice(-1)));
        const loading = seen.samples.filter(function (s) { return !s.hidden && s.loaded; });
        const values = Array.from(new Set(loading.map(function (s) { return s.value; })));
        const total = loading.length ? loading[loading.length - 1].loaded.total : 0;
        assert.ok(values.length >= 4 && values.some(function (v) { return v > 0 && v < total; }),
                  "the bar did not move: " + JSON.stringify(values));
        assert.ok(values.every(function (v, i) { return i === 0 || v >= values[i - 1]; }), "the bar went back");
        assert.ok(loading.every(function (s) { return s.max === total && /^Loading… \d+ %$/.test(s.text); }),
                  "the bar's total or the page's text while loading: " + JSON.stringify(loading.slice(0, 3)));
        assert.deepStrictEqual(await page.evaluate(function () { return glimmerfall.loaded(); }),
                               { loaded: total, total: total }, "the bytes loaded at the end");
        assert.ok(await page.$eval("#progress", function (b) { return b.hidden; }), "the bar stays after the start");
        console.log("first frame at 1.6 Mbit/s and 150 ms: " + seen.firstFrame.toFixed(0) + " ms (" + values.length +
                    " values of the bar)");
        await drawsOn(page);
        return tab;
    },

    async "tap-opens-overlay"(site) {
        const tab = await openGame(site, "?seed=1");
        const page = tab.page;
        await page.setViewport(kWindow);
        const overlay = function () { return page.evaluate(function () { return glimmerfall.host.overlay(); }); };
        // A finger's tap that opens an overlay: the browser's click of the
        // tap comes after the game has opened it, on the overlay.
        const taps = [
            { what: "the main menu's video button", to: toMainMenu, x: 100, y: 200, overlay: "advert" },
            { what: "a locked necklace", to: toNecklacePageTwo, x: 715, y: 650, overlay: "video" },
        ];
        for (const t of taps) {
            await page.reload();
            await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
            await run(page, t.to);
            // Every overlay the host puts up, however soon it goes.
            await page.evaluate(function () {
                window.opened = [];
                new MutationObserver(function (changes) {
                    changes.forEach(function (c) {
                        c.addedNodes.forEach(function (n) {
                            if (n.dataset && n.dataset.overlay) {
                                window.opened.push(n.dataset.overlay);
                            }
                        });
                    });
                }).observe(document.getElementById("stage"), { childList: true, subtree: true });
            });
            await touch(page, t.x, t.y);
            await page.waitForFunction(function () { return window.opened.length > 0; }, { timeout: 5000, polling: 20 });
            // Long enough for the tap's click and a few frames.
            await sleep(400);
            assert.strictEqual(await overlay(), t.overlay, t.what + ": the tap that opened the overlay closed it");
        }
        // A tap of its own on the overlay's button is the overlay's.
        const watch = await page.$eval(".gf-watch", function (b) {
            const r = b.getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        });
        await page.touchscreen.tap(watch.x, watch.y);
        await page.waitForFunction(function () { return glimmerfall.state().store.neckless === true; },
                                   { timeout: 5000, polling: 20 });
        assert.strictEqual(await overlay(), "", "the video watched to the end by a tap is still shown");
        return tab;
    },

    async embedded(site) {
        const own = await embeddingSite();
        try {
            const tab = await browser.newPage(site.browser);
            const page = tab.page;
            const asked = [];
            page.on("request", function (r) { asked.push(new URL(r.url()).pathname); });
            await page.setViewport(kWindow);
            await page.goto(own.url + "?seed=1");
            assert.strictEqual(await settled(page), "started", "the embedded game");
            const outside = asked.filter(function (p) { return p !== "/" && !p.startsWith("/game/"); });
            assert.deepStrictEqual(outside, [], "files asked for outside the game's folder");
            for (const file of ["host.js", "page.js", "glimmerfall.js", "glimmerfall.wasm", "glimmerfall.data"]) {
                assert.ok(asked.includes("/game/" + file), file + " was not loaded from the game's folder: " +
                          JSON.stringify(asked));
            }
            await run(page, toMainMenu);
            await touch(page, 384, 200);
            await wait(page, 0.5);
            await expectScene(page, "level_screen", "play in the embedded game");
            await drawsOn(page);
            return tab;
        } finally {
            own.close();
        }
    },

    async "embedded-keys"(site) {
        const own = await embeddingSite();
        try {
            const tab = await browser.newPage(site.browser);
            const page = tab.page;
            await page.setViewport(kWindow);
            await page.goto(own.url + "?seed=1");
            assert.strictEqual(await settled(page), "started", "the embedded game");
            await run(page, toMainMenu);
            const backs = function () { return page.evaluate(function () { return glimmerfall.input().back; }); };
            // The embedding page's own keys: on its text, and in its field.
            await page.click("h1");
            for (const key of ["Escape", "Backspace"]) {
                await page.keyboard.press(key);
                assert.strictEqual(await backs(), 0, key + " on the embedding page reached the game");
            }
            await page.focus("#search");
            await page.keyboard.press("Backspace");
            await page.keyboard.press("Escape");
            assert.strictEqual(await backs(), 0, "a key in the embedding page's field reached the game");
            await wait(page, 0.5);
            await expectScene(page, "Home_screen", "keys of the embedding page");
            // A tap on the game gives it the focus, and its keys.
            await touch(page, 384, 200);
            await wait(page, 0.5);
            await expectScene(page, "level_screen", "play in the embedded game");
            await page.keyboard.press("Escape");
            assert.strictEqual(await backs(), 1, "Escape while the game has the focus is not its back key");
            await wait(page, 1.5);
            await expectScene(page, "Home_screen", "Escape on the embedded game's hub");
            return tab;
        } finally {
            own.close();
        }
    },

    async framed(site) {
        // A page of someone else's with the game's page in a frame, which
        // records the messages it is sent.
        const own = await siteOf(function (folder) {
            copyPage(path.join(folder, "game"));
            fs.writeFileSync(path.join(folder, "index.html"), pageWithFrame("src=\"game/index.html?seed=1\""));
        });
        try {
            const tab = await browser.newPage(site.browser);
            const page = tab.page;
            await page.goto(own.url);
            const frame = await (await page.$("iframe#frame")).contentFrame();
            await frame.waitForFunction(function () { return typeof glimmerfall === "object"; }, { timeout: 10000 });
            assert.strictEqual(await settled(frame), "started", "the game in a frame");
            await run(frame, toMainMenu + "wait 1\n");
            assert.strictEqual(await frame.evaluate(function () { return history.state; }), null,
                               "the game in a frame made a history entry");
            assert.strictEqual(await page.evaluate(function () { return history.length; }), 2,
                               "the top page's history has entries of the game's");
            // The main menu's back key, with the frame's focus: the exit dialog.
            await page.focus("iframe#frame");
            await frame.focus("#game");
            await page.keyboard.press("Escape");
            await wait(frame, 0.2);
            assert.strictEqual(await frame.evaluate(function () { return glimmerfall.host.overlay(); }), "exit",
                               "the back key in the frame shows no exit dialog");
            await frame.click(".gf-yes");
            await page.waitForFunction(function () { return window.told.length > 0; }, { timeout: 5000 });
            assert.deepStrictEqual(await page.evaluate(function () { return window.told; }), [{ glimmerfall: "exit" }],
                                   "the exit dialog's Yes did not tell the embedding page");
            assert.strictEqual(page.url(), own.url, "the exit dialog's Yes navigated the embedding page");
            assert.ok(frame.url().includes("/game/index.html"), "the exit dialog's Yes navigated the frame");
            return tab;
        } finally {
            own.close();
        }
    },

    async "single-file"(site) {
        // The page as one file, in a frame of someone else's page that may
        // run scripts and nothing more (its origin is "null": it can fetch
        // nothing of the server's).
        const single = fs.readFileSync(singleFile);
        const packed = zlib.gzipSync(single, { level: 9 }).length;
        console.log("the page as one file: " + single.length + " bytes, " + packed + " with gzip -9");
        assert.ok(packed < 2 * 1024 * 1024, "the page as one file is 2 MB or more compressed: " + packed);
        const own = await siteOf(function (folder) {
            fs.writeFileSync(path.join(folder, "glimmerfall.html"), single);
            fs.writeFileSync(path.join(folder, "index.html"),
                             pageWithFrame("sandbox=\"allow-scripts\" src=\"glimmerfall.html?seed=1\""));
        });
        try {
            const tab = await browser.newPage(site.browser);
            const page = tab.page;
            const asked = [];
            page.on("request", function (r) { asked.push(r.url()); });
            await page.goto(own.url);
            const frame = await (await page.$("iframe#frame")).contentFrame();
            await frame.waitForFunction(function () { return typeof glimmerfall === "object"; }, { timeout: 10000 });
            assert.strictEqual(await frame.evaluate(function () { return window.origin; }), "null",
                               "the frame is not sandboxed");
            assert.strictEqual(await settled(frame), "started", "the page as one file in a sandboxed frame");
            await run(frame, toMainMenu);
            await expectScene(frame, "Home_screen", "the sandboxed frame's main menu");
            await drawsOn(frame);
            const fetched = asked.filter(function (u) { return u.startsWith("http"); }).map(function (u) {
                return new URL(u).pathname;
            });
            assert.deepStrictEqual(fetched, ["/", "/glimmerfall.html"], "the page as one file fetched files");
            // (The frame's storage is not the browser's: its settings last as
            // long as the page, which the console says.)
            tab.log.warnings = tab.log.warnings.filter(function (w) { return !w.includes("browser's storage"); });
            return tab;
        } finally {
            own.close();
        }
    },

    async "missing-file"(site) {
        // Each of the files page.js fetches, left out of the page.
        let tab;
        const files = [
            { file: "glimmerfall.data", why: "glimmerfall.data could not be loaded (404 Not Found)" },
            { file: "glimmerfall.wasm", why: "glimmerfall.wasm could not be loaded (404 Not Found)" },
            // (A script's load tells no status.)
            { file: "glimmerfall.js", why: "glimmerfall.js could not be loaded" },
        ];
        for (const { file, why } of files) {
            const own = await siteOf(function (folder) {
                copyPage(folder);
                fs.rmSync(path.join(folder, file));
            });
            try {
                tab = await browser.newPage(site.browser);
                await tab.page.goto(own.url + "?seed=1");
                assert.strictEqual(await settled(tab.page), "the game could not start: " + why, file + " left out");
                assert.strictEqual(await tab.page.$eval("#status", function (e) { return e.textContent; }),
                                   "The game could not start: " + why + ".", file + " left out");
                notFoundLines(tab.log);
                assert.deepStrictEqual(tab.log.errors, [], file + " left out: the page's console shows errors");
                await tab.page.close();
                console.log("a clear error without " + file);
            } finally {
                own.close();
            }
        }
        return tab;
    },

    async "missing-asset"(site) {
        const tab = await browser.newPage(site.browser);
        const page = tab.page;
        // A display of two pixels a point: the canvas is drawn at its density.
        await page.setViewport(Object.assign({}, kWindow, { deviceScaleFactor: 2 }));
        await page.goto(site.url + "?seed=1");
        await page.evaluate(function () { return glimmerfall.ready.then(function () {}); });
        const green = [40, 160, 90];
        // Thirty seconds of silence: the main menu plays its music once, and
        // a shorter one could end before a loaded machine looks at it.
        const samples = 8000 * 30;
        const wav = Buffer.alloc(44 + samples, 128);
        wav.write("RIFF", 0);
        wav.writeUInt32LE(36 + samples, 4);
        wav.write("WAVEfmt ", 8);
        wav.writeUInt32LE(16, 16);
        wav.writeUInt16LE(1, 20);
        wav.writeUInt16LE(1, 22);
        wav.writeUInt32LE(8000, 24);
        wav.writeUInt32LE(8000, 28);
        wav.writeUInt16LE(1, 32);
        wav.writeUInt16LE(8, 34);
        wav.write("data", 36);
        wav.writeUInt32LE(samples, 40);
        // Before the game first asks for them: the praise particles (whichever
        // the praise picks is missing) and the dress-up tile's are gone, the main menu's background is a real
        // picture, the hub's cannot be decoded, the main menu's music is a
        // real sound, the play button's click no sound at all.
        await page.evaluate(function (files) {
            for (const f of ["like.plist", "ToolCompleteParticle.plist", "dress.plist"]) {
                Module.FS.unlink("/assets/particles/" + f);
            }
            for (const name of Object.keys(files)) {
                Module.FS.writeFile("/assets/" + name, Uint8Array.from(files[name]));
            }
        }, { "main_bg.png": Array.from(png.solid(768, 1024, green)),
             "level_Background.png": Array.from(png.undecodable(768, 1024)),
             "SeaSide (1).mp3": Array.from(wav),
             "play_btn.mp3": Array.from(Buffer.from("no sound in here")) });
        // The launch's music file is missing: nothing plays, nothing is said.
        let sound = await page.evaluate(function () { return glimmerfall.sound(); });
        assert.strictEqual(sound.music, "", "a missing music file plays");
        await wait(page, 10.7);
        await expectScene(page, "Home_screen", "the main menu");
        assert.deepStrictEqual(await page.evaluate(function () {
            const c = document.getElementById("game");
            return [c.width, c.height];
        }), [1092, 1456], "the canvas is not drawn at the display's density");
        await until(page, 30, 500, green, "the main menu's real background is not drawn");
        await soundWhen(page, function (now) { return now.music === "/assets/SeaSide (1).mp3"; },
                        "the real music does not play");

        await touch(page, 384, 200); // play: its click cannot be decoded
        await wait(page, 1.5);
        await expectScene(page, "level_screen", "the hub");
        sound = await page.evaluate(function () { return glimmerfall.sound(); });
        assert.strictEqual(sound.state, "running", "the page's sound did not start with the first touch");
        const undecodable = "glimmerfall: picture /assets/level_Background.png cannot be decoded (the browser " +
                            "cannot decode it): drawn as a placeholder";
        const hubColour = hex("#C9E3C6");
        await until(page, 30, 500, hubColour, "the hub's background that cannot be decoded is not its placeholder");
        await click(page, 374.239828, 280.268951);
        await wait(page, 2.5);
        await expectScene(page, "Dressup_playarea", "dress-up");
        await touch(page, 70, 494.029541);
        await wait(page, 2);
        await click(page, 715, 530);
        await wait(page, 1.5);
        const s = await expectScene(page, "Dressup_playarea", "a necklace worn");
        assert.ok(shows(s, "DressupNecklace 3_Use.png"), "necklace three is not worn");
        assert.strictEqual(s.input_enabled, true, "input stays off after the praise without its particle");
        await drawsOn(page);

        const expected = [undecodable, "glimmerfall: sound /assets/play_btn.mp3 cannot be played: the browser cannot decode it"];
        assert.ok(!tab.log.warnings.some(function (w) { return w.includes("WavelinSound"); }),
                  "a missing sound was warned about");
        for (const w of expected) {
            assert.ok(tab.log.warnings.includes(w), "no warning " + w + " in " + JSON.stringify(tab.log.warnings));
        }
        // A lost WebGL context: nothing is drawn until it is back, then every
        // picture and label is made again.
        const dressupColour = hex("#C9D8EE");
        await until(page, 130, 1000, dressupColour, "the dress-up screen's background");
        await page.evaluate(function () {
            window.loseContext = Module.gfGl.context().getExtension("WEBGL_lose_context");
            window.loseContext.loseContext();
        });
        await page.waitForFunction(function () { return Module.gfGl.context().isContextLost(); }, { timeout: 5000 });
        const lostAt = await page.evaluate(function () { return glimmerfall.drawn(); });
        await sleep(300);
        assert.strictEqual(await page.evaluate(function () { return glimmerfall.drawn(); }), lostAt,
                           "frames were drawn on a lost context");
        await page.evaluate(function () { window.loseContext.restoreContext(); });
        await page.waitForFunction(function () { return !Module.gfGl.context().isContextLost(); }, { timeout: 5000 });
        await until(page, 130, 1000, dressupColour, "the dress-up screen after the context came back");
        await drawsOn(page);

        assert.ok(tab.log.warnings.some(function (w) {
            return /^glimmerfall: particle file (like|ToolCompleteParticle|dress)\.plist: file not found$/.test(w);
        }), "the praise's missing particle file was not warned about: " + JSON.stringify(tab.log.warnings));
        tab.log.warnings.length = 0;
        return tab;
    },
};

async function main() {
    const name = process.argv[2];
    if (!cases[name]) {
        console.error("usage: node tests/web/page_test.js CASE (" + Object.keys(cases).join(", ") + ")");
        process.exit(2);
    }
    const site = await browser.open(pageFolder);
    let failed = false;
    try {
        const tab = await cases[name](site);
        assert.deepStrictEqual(tab.log.errors, [], "the page's console shows errors");
        if (tab.log.warnings.length) {
            console.log("the page's warnings:\n  " + tab.log.warnings.join("\n  "));
        }
        console.log("passed: " + name);
    } catch (e) {
        failed = true;
        console.error("FAILED: " + name + ": " + (e && e.stack ? e.stack : e));
    } finally {
        await site.close();
    }
    process.exit(failed ? 1 : 0);
}

main();
