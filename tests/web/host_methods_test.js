// The page's host object against the game: host.js lists every host method
// the game looks up (name and signature, read from the game's core, where
// the bridge to the host lives) and no other, and the page's default host and
// its quiet host have a function for each (a float method answers the scale
// level), so the page's host can never lag behind the game's calls.
//
//   node tests/web/host_methods_test.js
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const root = path.resolve(__dirname, "../..");
const core = path.join(root, "game/core");
const game = new Set();
for (const file of fs.readdirSync(core).filter(function (f) { return /\.(h|cpp)$/.test(f); })) {
    const text = fs.readFileSync(path.join(core, file), "utf8");
    // A name beside its signature ("NAME", "()V"), and a call that gives a
    // name alone, which has the signature "()V": call_void({"NAME"}).
    for (const m of text.matchAll(/"(\w+)", "(\([A-Z]*\)[VF])"/g)) {
        game.add(m[1] + " " + m[2]);
    }
    for (const m of text.matchAll(/call_void\(\{"(\w+)"\}/g)) {
        game.add(m[1] + " ()V");
    }
}
assert.ok(game.size >= 20, "the game's host calls were not found in game/core (" + game.size + ")");

const context = { location: { origin: "http://127.0.0.1", pathname: "/" } };
vm.createContext(context);
vm.runInContext(fs.readFileSync(path.join(root, "apps/web/host.js"), "utf8") + "\nthis.H = GlimmerfallHost;", context);
const H = context.H;
const listed = new Set(H.methods.map(function (m) { return m[0] + " " + m[1]; }));
assert.deepStrictEqual([...listed].sort(), [...game].sort(), "host.js's methods are not the game's host calls");

const hosts = { "the default host": H.create({ banner: 0.9 }), "the quiet host": H.quiet(0.9, []) };
for (const [what, host] of Object.entries(hosts)) {
    for (const [name, signature] of H.methods) {
        assert.strictEqual(typeof host[name], "function", what + " lacks " + name);
        if (signature.endsWith("F")) {
            assert.strictEqual(host[name](), 0.9, what + ": " + name + " does not answer the scale level");
        }
    }
}
console.log("host.js has the game's " + game.size + " host methods");
