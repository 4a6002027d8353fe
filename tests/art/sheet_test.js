// The contact sheet in the machine's Chromium (through tests/web/browser.js):
//
//   node tests/art/sheet_test.js SHEET_DIR TOUR
//
// SHEET_DIR is what `scripts/art-check DIR --sheet` wrote for the test art
// folder (tests/art/make-test-art.py), TOUR the tour it played. The page
// loads with no error in its console and no request that fails; it shows
// one section per screenshot of the tour, each with its two screenshots,
// and every picture in it drawn (the art where it can be drawn, always its
// placeholder); the test art's faults are in red; sheet.png is the whole
// page.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { open, newPage } = require("../web/browser.js");

async function main() {
    const [sheet, tour] = process.argv.slice(2);
    const shots = fs.readFileSync(tour, "utf8").split("\n").filter(function (l) {
        return /^screenshot /.test(l);
    }).length;
    const site = await open(sheet);
    try {
        const { page, log } = await newPage(site.browser);
        const failed = [];
        page.on("requestfailed", function (req) {
            failed.push(req.url());
        });
        page.on("response", function (res) {
            if (res.status() >= 400) {
                failed.push(res.status() + " " + res.url());
            }
        });
        await page.goto(site.url + "index.html", { waitUntil: "load", timeout: 120000 });
        const seen = await page.evaluate(function () {
            const images = Array.from(document.images);
            const sections = Array.from(document.querySelectorAll("section[id^=screen-]"));
            return {
                images: images.length,
                broken: images.filter(function (i) {
                    return !i.complete || i.naturalWidth === 0;
                }).map(function (i) {
                    return i.getAttribute("src");
                }),
                sections: sections.length,
                shotsPerSection: sections.map(function (s) {
                    return s.querySelectorAll(".shots img").length;
                }),
                cells: document.querySelectorAll(".cell").length,
                placeholders: document.querySelectorAll(".cell .box:nth-child(2) img").length,
                drawn: document.querySelectorAll(".cell .box:first-child img").length,
                notDrawn: Array.from(document.querySelectorAll(".cell .none")).map(function (n) {
                    return n.closest(".cell").querySelector(".name").textContent + ": " + n.textContent;
                }),
                red: Array.from(document.querySelectorAll(".cell .fault, #elsewhere .fault")).map(function (f) {
                    return getComputedStyle(f).color + " " + (f.closest(".cell") ?
                        f.closest(".cell").querySelector(".name").textContent : f.querySelector("b").textContent);
                }),
                height: document.documentElement.scrollHeight,
            };
        });
        assert.deepStrictEqual(log.errors, [], "console errors");
        assert.deepStrictEqual(failed, [], "failed requests");
        assert.deepStrictEqual(seen.broken, [], "pictures not shown");
        assert.strictEqual(seen.sections, shots, "a section per screenshot of the tour");
        assert.ok(seen.shotsPerSection.every(function (n) {
            return n === 2;
        }), "both screenshots in every section: " + seen.shotsPerSection);
        assert.ok(seen.cells > 500, "cells: " + seen.cells);
        assert.strictEqual(seen.placeholders, seen.cells, "a placeholder in every cell");
        assert.strictEqual(seen.drawn + seen.notDrawn.length, seen.cells, "the art or why not in every cell");
        // The test art's two pictures the game refuses, wherever a screen holds them.
        assert.deepStrictEqual(Array.from(new Set(seen.notDrawn)).sort(),
                               ["Cloud-2.png: cannot be drawn", "Tree-1.png: cannot be drawn"]);
        const red = Array.from(new Set(seen.red));
        for (const name of ["Setting-Button.png", "Cloud-2.png", "Tree-1.png", "Bird_5.png", "click.mp3",
                            "ohwow.mp3", "Bird-5.png"]) {
            assert.ok(red.includes("rgb(192, 0, 16) " + name), name + " is not among the faults in red: " + red);
        }
        const expectedHeight = Number(fs.readFileSync(path.join(sheet, "height.txt"), "utf8"));
        assert.ok(Math.abs(seen.height - expectedHeight) <= 40,
                  "the page is " + seen.height + " pixels tall, height.txt says " + expectedHeight);
        const png = fs.readFileSync(path.join(sheet, "sheet.png"));
        assert.strictEqual(png.readUInt32BE(16), 1480, "sheet.png's width");
        assert.strictEqual(png.readUInt32BE(20), expectedHeight, "sheet.png's height");
        console.log("sheet: " + seen.sections + " screens, " + seen.images + " pictures shown, " + seen.cells +
                    " picture cells, " + red.length + " files with faults in red");
    } finally {
        await site.close();
    }
}

main().catch(function (e) {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
});
