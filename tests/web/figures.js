// The page's cost, for the README's performance table:
//
//   node tests/web/figures.js [PAGE FOLDER] [LOADS] [SINGLE FILE]     (scripts/web --figures)
//
// Its size: every file of the page as it is and compressed (gzip -9, as a
// static host serves it; brotli beside it; the precompressed forms the build
// writes beside the files are these), and the page as one file
// (scripts/web --single-file). Its time from the start of the load to its
// first frame drawn on the canvas (the page's mark "glimmerfall-first-frame")
// in the machine's headless Chromium, over LOADS fresh loads (default 9) of
// the page from 127.0.0.1, served compressed: the median and the slowest;
// the same over 3 loads at a slow phone network's 1.6 Mbit/s with a round
// trip of 150 ms. The canvas's backing store on a phone's screen of
// 412 x 915 points at 2.625 pixels a point. Figures, not tests: nothing here
// passes or fails.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const browser = require("./browser.js");

const folder = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const loads = Number(process.argv[3] || 9);
const single = process.argv[4] || path.join(__dirname, "../../build-web/single/glimmerfall.html");

function kb(bytes) {
    return (bytes / 1024).toFixed(1) + " KB";
}

function packed(data) {
    return [zlib.gzipSync(data, { level: 9 }).length,
            zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length];
}

function line(name, raw, g, b) {
    console.log(name.padEnd(24) + kb(raw).padStart(10) + kb(g).padStart(12) + kb(b).padStart(11));
}

function sizes() {
    let raw = 0, gzip = 0, brotli = 0;
    console.log("file                     size        gzip -9     brotli");
    for (const name of fs.readdirSync(folder).sort().filter(function (n) { return !/\.(br|gz)$/.test(n); })) {
        const data = fs.readFileSync(path.join(folder, name));
        const [g, b] = packed(data);
        raw += data.length;
        gzip += g;
        brotli += b;
        line(name, data.length, g, b);
    }
    line("the page", raw, gzip, brotli);
    if (fs.existsSync(single)) {
        const data = fs.readFileSync(single);
        const [g, b] = packed(data);
        line("the page as one file", data.length, g, b);
    } else {
        console.log("the page as one file: not built (scripts/web --single-file)");
    }
}

// The first drawn frame of loads fresh loads: [median, slowest] in ms.
async function firstFrames(site, count, slow) {
    const times = [];
    for (let i = 0; i < count; i++) {
        const tab = await browser.newPage(site.browser);
        if (slow) {
            await browser.slowNetwork(tab.page);
        }
        await tab.page.goto(site.url + "?seed=1", { waitUntil: "domcontentloaded" });
        const t = await tab.page.evaluate(function () {
            return new Promise(function (resolve) {
                (function look() {
                    const mark = performance.getEntriesByName("glimmerfall-first-frame")[0];
                    if (mark) {
                        resolve(mark.startTime);
                    } else {
                        setTimeout(look, 5);
                    }
                })();
            });
        });
        times.push(t);
        await tab.page.close();
    }
    times.sort(function (a, b) { return a - b; });
    return [times[Math.floor(times.length / 2)], times[times.length - 1]];
}

async function backingStore(site) {
    const tab = await browser.newPage(site.browser);
    await tab.page.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, hasTouch: true });
    await tab.page.goto(site.url + "?seed=1");
    const got = await tab.page.evaluate(function () {
        return glimmerfall.ready.then(function () {
            glimmerfall.run("frames 2\n");
            const c = document.getElementById("game");
            return [c.clientWidth, c.clientHeight, c.width, c.height];
        });
    });
    await tab.page.close();
    return got;
}

async function timed() {
    const site = await browser.open(folder);
    try {
        const [median, slowest] = await firstFrames(site, loads, false);
        console.log("load to first drawn frame, 127.0.0.1, over " + loads + " loads: median " + median.toFixed(0) +
                    " ms, slowest " + slowest.toFixed(0) + " ms");
        const [slowMedian, slowSlowest] = await firstFrames(site, 3, true);
        console.log("load to first drawn frame, 1.6 Mbit/s and 150 ms round trips, over 3 loads: median " +
                    slowMedian.toFixed(0) + " ms, slowest " + slowSlowest.toFixed(0) + " ms");
        const [cw, ch, w, h] = await backingStore(site);
        console.log("backing store at 2.625 pixels a point (412 x 915 points, the canvas " + cw + " x " + ch +
                    " points): " + w + " x " + h + " pixels, " + (w * h * 4 / 1048576).toFixed(1) + " MB");
    } finally {
        await site.close();
    }
}

sizes();
timed().catch(function (e) {
    console.error(e && e.stack ? e.stack : e);
    process.exit(1);
});
