// A static web server for the built page, on 127.0.0.1 only (never another
// interface): scripts/web runs it, the browser tests start it in process.
//
//   node scripts/web-serve.js FOLDER [PORT]     (PORT 0 or none: a free one)
//
// Serves the files under FOLDER (GET and HEAD; "/" is index.html) with their
// types (application/wasm, so that the browser compiles while it
// downloads), nothing outside it, and no caching, so that a rebuilt page is
// what the next load gets. A file precompressed beside it (FILE.br, FILE.gz,
// as the build writes them) is what a browser that accepts that encoding
// gets, with its Content-Encoding, when it is no older than the file.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
    ".mp3": "audio/mpeg",
    ".txt": "text/plain; charset=utf-8",
    ".tsv": "text/tab-separated-values; charset=utf-8",
};

// The encodings a request accepts, by the server's preference (brotli, then
// gzip): those of its Accept-Encoding not given q=0.
function accepted(header) {
    const ok = new Set();
    for (const part of String(header || "").split(",")) {
        const [name, ...params] = part.trim().toLowerCase().split(";");
        const q = params.map(function (p) { return p.trim(); }).find(function (p) { return p.startsWith("q="); });
        if (name && !(q && Number(q.slice(2)) === 0)) {
            ok.add(name);
        }
    }
    return [["br", ".br"], ["gzip", ".gz"]].filter(function (e) { return ok.has(e[0]) || ok.has("*"); });
}

// The form of file to send: {file, size, encoding} (encoding "" for the
// file as it is).
function chooseForm(file, st, acceptEncoding) {
    for (const [encoding, ending] of accepted(acceptEncoding)) {
        try {
            const packed = fs.statSync(file + ending);
            if (packed.isFile() && packed.mtimeMs >= st.mtimeMs) {
                return { file: file + ending, size: packed.size, encoding: encoding };
            }
        } catch (e) {
            // not precompressed in this form
        }
    }
    return { file: file, size: st.size, encoding: "" };
}

// Resolves with {server, url} once listening.
function serve(folder, port) {
    const root = path.resolve(folder);
    const server = http.createServer(function (req, res) {
        if (req.method !== "GET" && req.method !== "HEAD") {
            res.writeHead(405, { Allow: "GET, HEAD" });
            res.end();
            return;
        }
        let name;
        try {
            name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
        } catch (e) {
            res.writeHead(400);
            res.end();
            return;
        }
        if (name.endsWith("/")) {
            name += "index.html";
        }
        const file = path.join(root, path.normalize(name));
        if (file !== root && !file.startsWith(root + path.sep)) {
            res.writeHead(403);
            res.end();
            return;
        }
        fs.stat(file, function (err, st) {
            if (err || !st.isFile()) {
                res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
                res.end("not found\n");
                return;
            }
            const form = chooseForm(file, st, req.headers["accept-encoding"]);
            const headers = {
                "Content-Type": types[path.extname(file).toLowerCase()] || "application/octet-stream",
                "Content-Length": form.size,
                "Cache-Control": "no-cache",
                "Vary": "Accept-Encoding",
            };
            if (form.encoding) {
                headers["Content-Encoding"] = form.encoding;
            }
            res.writeHead(200, headers);
            if (req.method === "HEAD") {
                res.end();
                return;
            }
            fs.createReadStream(form.file).pipe(res);
        });
    });
    return new Promise(function (resolve, reject) {
        server.once("error", reject);
        server.listen(port || 0, "127.0.0.1", function () {
            resolve({ server: server, url: "http://127.0.0.1:" + server.address().port + "/" });
        });
    });
}

module.exports = { serve: serve };

if (require.main === module) {
    const folder = process.argv[2];
    const port = Number(process.argv[3] || 0);
    if (!folder || !fs.existsSync(path.join(folder, "index.html")) || !Number.isInteger(port)) {
        console.error("usage: node scripts/web-serve.js FOLDER [PORT]  (FOLDER holds index.html)");
        process.exit(2);
    }
    serve(folder, port).then(function (s) {
        console.log("Serving " + path.resolve(folder) + " at " + s.url + " (Ctrl-C stops)");
    }, function (err) {
        console.error("web-serve: " + err.message);
        process.exit(1);
    });
}
