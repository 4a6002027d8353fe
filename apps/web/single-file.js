// Writes the page as one HTML file, the form ad networks take for playable
// ads: the built index.html with host.js and page.js written into it, and
// glimmerfall.js, glimmerfall.wasm and glimmerfall.data inside it as
// window.glimmerfallFiles (the script's text, the others in base64), which
// page.js takes instead of fetching them. It fetches nothing, so it runs in a
// sandboxed frame (sandbox="allow-scripts", whose origin is "null") too.
//
//   node apps/web/single-file.js PAGE_FOLDER OUT.html
"use strict";

const fs = require("fs");
const path = require("path");

const [folder, out] = process.argv.slice(2);
if (!folder || !out) {
    console.error("usage: node apps/web/single-file.js PAGE_FOLDER OUT.html");
    process.exit(2);
}
const read = function (name) { return fs.readFileSync(path.join(folder, name)); };

// Text inside a <script> element: nothing in it may end the element or
// open a comment.
function scriptText(text) {
    return text.replace(/<\/(script)/gi, "<\\/$1").replace(/<!--/g, "<\\!--");
}

let html = read("index.html").toString("utf8");
// Nothing is fetched: no preloads.
html = html.replace(/^<link rel="preload"[^>]*>\n/gm, "");
const files = {
    "glimmerfall.js": read("glimmerfall.js").toString("utf8"),
    "glimmerfall.wasm": read("glimmerfall.wasm").toString("base64"),
    "glimmerfall.data": read("glimmerfall.data").toString("base64"),
};
let replaced = 0;
html = html.replace(/<script src="(host|page)\.js\?v=[0-9a-f]*"><\/script>/g, function (all, name) {
    replaced++;
    const own = "<script>\n" + scriptText(read(name + ".js").toString("utf8")) + "\n</script>";
    return name === "page" ? "<script>window.glimmerfallFiles = " + scriptText(JSON.stringify(files)) + ";</script>\n" + own
                           : own;
});
if (replaced !== 2) {
    console.error("single-file: " + path.join(folder, "index.html") + " does not load host.js and page.js as expected");
    process.exit(1);
}
fs.writeFileSync(out + ".new", html);
fs.renameSync(out + ".new", out);
