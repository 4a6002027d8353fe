// The page's host object against the game: the host.js the page is built
// with lists exactly the game's host table (host_calls prints it: the rows
// of game/core/HostMethods.h), and the page's default host and its quiet
// host have a function for each (a float method answers the scale level),
// so the page's host can never lag behind the game's calls.
//
//   node tests/web/host_methods_test.js PAGE/host.js HOST_CALLS.js
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const vm = require("vm");

const [hostJs, hostCalls] = process.argv.slice(2);
assert.ok(hostJs && hostCalls, "usage: host_methods_test.js PAGE/host.js HOST_CALLS.js");

const listing = childProcess.execFileSync(process.execPath, [hostCalls], { encoding: "utf8" }).split("\n");
const table = listing.filter(function (l) { return /^\w+ \(/.test(l); });
assert.ok(table.length >= 20, "host_calls listed " + table.length + " host methods");

const context = { location: { origin: "http://127.0.0.1", pathname: "/" } };
vm.createContext(context);
vm.runInContext(fs.readFileSync(hostJs, "utf8") + "\nthis.H = GlimmerfallHost;", context);
const H = context.H;
// Made in this realm: the arrays of the host script's own realm compare as other objects.
const listed = Array.from(H.methods, function (m) { return m[0] + " " + m[1]; });
assert.deepStrictEqual(listed, table, "host.js's methods are not the game's host table");

const hosts = { "the default host": H.create({ banner: 0.9 }), "the quiet host": H.quiet(0.9, []) };
for (const [what, host] of Object.entries(hosts)) {
    for (const [name, signature] of H.methods) {
        assert.strictEqual(typeof host[name], "function", what + " lacks " + name);
        if (signature.endsWith("F")) {
            assert.strictEqual(host[name](), 0.9, what + ": " + name + " does not answer the scale level");
        }
    }
}
console.log("host.js has the game's " + table.length + " host methods");
