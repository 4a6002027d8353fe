// The browser the web tests drive: the machine's own Chromium (GF_CHROMIUM,
// or chromium on the path; puppeteer-core never downloads one), headless,
// with a fresh profile in the temporary folder that goes when it closes,
// and the built page served on 127.0.0.1.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = (function () {
    try {
        return require("puppeteer-core");
    } catch (e) {
        throw new Error("puppeteer-core is not installed: the web build installs it (cmake --build --preset web) " +
                        "into build-web/node, which NODE_PATH names (" + e.message + ")");
    }
})();
const { serve } = require("../../scripts/web-serve.js");

// The program of one of names on the path.
function onPath(names) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        for (const name of names) {
            const file = path.join(dir, name);
            try {
                fs.accessSync(file, fs.constants.X_OK);
                return file;
            } catch (e) {
                // not here
            }
        }
    }
    return null;
}

function findChromium() {
    const found = process.env.GF_CHROMIUM || onPath(["chromium", "chromium-browser"]);
    if (!found) {
        throw new Error("no Chromium found: install it (Debian: apt-get install chromium) or set GF_CHROMIUM");
    }
    return found;
}

function findFirefox() {
    const found = process.env.GF_FIREFOX || onPath(["firefox-esr", "firefox"]);
    if (!found) {
        throw new Error("no Firefox found: install it (Debian: apt-get install firefox-esr) or set GF_FIREFOX");
    }
    return found;
}

// The machine's Firefox, headless, driven over WebDriver BiDi, with a fresh
// profile; close() ends it and removes the profile.
async function openFirefox() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerfall-firefox-"));
    try {
        // Its sound client's folder inside the profile too, as Chromium's.
        const runtimeDir = path.join(profile, "run");
        fs.mkdirSync(runtimeDir, { mode: 0o700 });
        const env = Object.assign({}, process.env, { XDG_RUNTIME_DIR: runtimeDir });
        const browser = await puppeteer.launch({ browser: "firefox", executablePath: findFirefox(), headless: true,
                                                 userDataDir: profile, env: env, protocolTimeout: 600000 });
        return {
            browser: browser,
            async close() {
                await browser.close().catch(function () {});
                fs.rmSync(profile, { recursive: true, force: true });
            },
        };
    } catch (e) {
        fs.rmSync(profile, { recursive: true, force: true });
        throw e;
    }
}

// Starts the server and the browser (options.args: more of Chromium's
// switches). close() ends both and removes the profile.
async function open(pageFolder, options) {
    const site = await serve(pageFolder, 0);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerfall-chromium-"));
    // No GPU on these machines: WebGL runs on the browser's software
    // renderer, which it otherwise warns about on every load.
    const args = ["--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--user-data-dir=" + profile].concat((options && options.args) || []);
    if (process.getuid && process.getuid() === 0) {
        // Chromium refuses to run as root with its sandbox.
        args.push("--no-sandbox");
    }
    // The browser's sound client keeps a folder of its own in the user's
    // runtime folder, or else in the temporary folder, where it would stay:
    // give it one inside the profile, which goes with it.
    const runtimeDir = path.join(profile, "run");
    fs.mkdirSync(runtimeDir, { mode: 0o700 });
    const env = Object.assign({}, process.env, { XDG_RUNTIME_DIR: runtimeDir });
    let browser;
    try {
        browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: args, env: env,
                                           userDataDir: profile, protocolTimeout: 600000 });
    } catch (e) {
        site.server.close();
        fs.rmSync(profile, { recursive: true, force: true });
        throw e;
    }
    return {
        browser: browser,
        url: site.url,
        async close() {
            await browser.close().catch(function () {});
            site.server.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A new tab that records the console's errors and warnings and the page's
// uncaught errors.
async function newPage(browser) {
    const page = await browser.newPage();
    const log = { errors: [], warnings: [] };
    page.on("console", function (msg) {
        if (msg.type() === "error") {
            log.errors.push(msg.text());
        } else if (msg.type() === "warn" || msg.type() === "warning") {
            log.warnings.push(msg.text());
        }
    });
    page.on("pageerror", function (err) {
        log.errors.push("uncaught: " + (err && err.message ? err.message : String(err)));
    });
    return { page: page, log: log };
}

// A slow phone network for a tab: 1.6 Mbit/s down and up, 150 ms more on
// each round trip.
async function slowNetwork(page) {
    const cdp = await page.target().createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150, downloadThroughput: 200000,
                                                         uploadThroughput: 200000 });
}

module.exports = { open: open, openFirefox: openFirefox, newPage: newPage, slowNetwork: slowNetwork };
