// PNG files for the browser tests, made here: a picture of one colour, and
// one whose header and chunk list are sound but whose pixel data is not
// (the browser cannot decode it).
"use strict";

const zlib = require("zlib");

const crcTable = (function () {
    const t = new Int32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) {
            c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        }
        t[n] = c;
    }
    return t;
})();

function crc32(bytes) {
    let c = -1;
    for (const b of bytes) {
        c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    }
    return (c ^ -1) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "ascii");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

function png(width, height, idat) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk("IHDR", header),
                          chunk("IDAT", idat), chunk("IEND", Buffer.alloc(0))]);
}

// width x height pixels of the colour [r, g, b].
function solid(width, height, rgb) {
    const row = Buffer.alloc(1 + width * 3);
    for (let x = 0; x < width; x++) {
        row[1 + x * 3] = rgb[0];
        row[2 + x * 3] = rgb[1];
        row[3 + x * 3] = rgb[2];
    }
    const rows = [];
    for (let y = 0; y < height; y++) {
        rows.push(row);
    }
    return png(width, height, zlib.deflateSync(Buffer.concat(rows)));
}

// A sound header and chunk list, and as much pixel data as a picture of that
// size can be packed into, but no zlib stream.
function undecodable(width, height) {
    const bytes = Math.ceil((width * height * 3) / 1000) + 64;
    return png(width, height, Buffer.alloc(bytes, "not compressed pixels, only words "));
}

// A picture of width x height RGBA pixels (rows top down), its alpha left out.
function fromRgba(width, height, rgba) {
    const rows = Buffer.alloc(height * (1 + width * 3));
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            const from = (y * width + x) * 4, to = y * (1 + width * 3) + 1 + x * 3;
            rows[to] = rgba[from];
            rows[to + 1] = rgba[from + 1];
            rows[to + 2] = rgba[from + 2];
        }
    }
    return png(width, height, zlib.deflateSync(rows));
}

module.exports = { solid: solid, undecodable: undecodable, fromRgba: fromRgba };
