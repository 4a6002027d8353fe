// The page's cost, for the README's performance table:
//
//   node tests/web/figures.js [PAGE FOLDER] [LOADS]     (scripts/web --figures)
//
// Its size: every file of the page as it is and compressed (gzip -9, as a
// static host serves it; brotli beside it). Its time from the start of the
// load to its first frame drawn on the canvas (the page's mark
// "glimmerfall-first-frame") in the machine's headless Chromium, over LOADS
// fresh loads (default 9) of the page from 127.0.0.1: the median and the
// slowest. A figure, not a test: nothing here passes or fails.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const browser = require("./browser.js");

const folder = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const loads = Number(process.argv[3] || 9);

function kb(bytes) {
    return (bytes / 1024).toFixed(1) + " KB";
}

function sizes() {
    let raw = 0, gzip = 0, brotli = 0;
    console.log("file                     size        gzip -9     brotli");
    // (The precompressed forms the build writes beside the files are left out.)
    for (const name of fs.readdirSync(folder).sort().filter(function (n) { return !/\.(br|gz)$/.test(n); })) {
        const data = fs.readFileSync(path.join(folder, name));
        const g = zlib.gzipSync(data, { level: 9 }).length;
        const b = zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
        raw += data.length;
        gzip += g;
        brotli += b;
        console.log(name.padEnd(24) + kb(data.length).padStart(10) + kb(g).padStart(12) + kb(b).padStart(11));
    }
    console.log("the page".padEnd(24) + kb(raw).padStart(10) + kb(gzip).padStart(12) + kb(brotli).padStart(11));
}

async function firstFrames() {
    const site = await browser.open(folder);
    const times = [];
    try {
        for (let i = 0; i < loads; i++) {
            const tab = await browser.newPage(site.browser);
            await tab.page.goto(site.url + "?seed=1");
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
    } finally {
        await site.close();
    }
    times.sort(function (a, b) { return a - b; });
    console.log("load to first drawn frame over " + loads + " loads: median " + times[Math.floor(times.length / 2)].toFixed(0) +
                " ms, slowest " + times[times.length - 1].toFixed(0) + " ms");
}

sizes();
firstFrames().catch(function (e) {
    console.error(e && e.stack ? e.stack : e);
    process.exit(1);
});
