// Writes the page's files precompressed beside them, FILE.br (brotli,
// quality 11) and FILE.gz (gzip -9), for a server that hands a browser the
// form it accepts (scripts/web-serve.js; a static host's own rules).
//
//   node apps/web/compress.js FOLDER FILE...
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const [folder, ...files] = process.argv.slice(2);
if (!folder || files.length === 0) {
    console.error("usage: node apps/web/compress.js FOLDER FILE...");
    process.exit(2);
}
for (const name of files) {
    const file = path.join(folder, name);
    const data = fs.readFileSync(file);
    const forms = {
        ".br": zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                         [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }),
        ".gz": zlib.gzipSync(data, { level: 9 }),
    };
    for (const ending of Object.keys(forms)) {
        // Written whole under another name first: a server never hands out
        // half a file.
        fs.writeFileSync(file + ending + ".new", forms[ending]);
        fs.renameSync(file + ending + ".new", file + ending);
    }
}
