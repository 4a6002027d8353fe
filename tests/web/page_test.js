// The page in a real browser (headless Chromium), one case a run:
//
//   node tests/web/page_test.js CASE
//
// GF_WEB_PAGE is the built page's folder, GF_NATIVE_SIM the machine's own
// runner (the release build's), GF_WEB_WORK a folder for what a failed case
// leaves to look at. Every case fails when the page writes an error to its
// console. Cases:
//   golden          every golden scenario played in the page's session mode
//                   gives the golden trace and dumps byte for byte
//   same-as-native  the tour's scripted input, and a session with host
//                   methods missing, give the trace, dumps and warnings of
//                   the native runner
//   store-reload    an unlock made before a reload is there after it
//   damaged-store   a store in the browser's storage that cannot be read
//                   is kept aside with the desktop's warning; the game starts
//                   from defaults
//   host-missing    a host object without some methods: the warnings, once
//                   each however often the game asks, and the game goes on
//   hidden-lockout  a tab hidden in the middle of an input lock-out: no
//                   frame while hidden, and the lock-out ends after its own
//                   time once the tab is back
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const browser = require("./browser.js");

const root = path.resolve(__dirname, "../..");
const pageFolder = process.env.GF_WEB_PAGE || path.join(root, "build-web/page");
const nativeSim = process.env.GF_NATIVE_SIM || path.join(root, "build/bin/glimmerfall-sim");
const work = process.env.GF_WEB_WORK || path.join(os.tmpdir(), "glimmerfall-web-work");

// The taps of the scenarios, in design points.
const toMainMenu = "wait 10.7\n";
const videoButton = "tap 100 200\n";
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

    async "damaged-store"(site) {
        const garbage = "this is not a settings store\n";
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
        // The page plays on.
        const frame = fresh.frame;
        await sleep(500);
        assert.ok((await state(page)).frame > frame + 10, "the page does not play on");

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
        await run(page, toMainMenu + videoButton + "wait 1\n");
        const s = await state(page);
        assert.strictEqual(s.scene, "Home_screen");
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
        const tapped = (await state(page)).frame + 1;
        await run(page, videoButton + "frames 6\n");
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
        // 0.8 s of the game's own time after the tap, whatever the time hidden.
        assert.ok(on.frame >= tapped + 48 && on.frame <= tapped + 48 + 4,
                  "input came back at frame " + on.frame + ", the lock-out began at " + tapped);
        assert.strictEqual(on.audio.music_paused, false, "the music did not resume");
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
