#!/usr/bin/env python3
"""Writes a test art folder of our own: for every picture the manifest lists a
PNG of its size (its colour, a border and bands, so that art and placeholder
differ at a glance), and for every sound a second of silent MP3 frames.

    make-test-art.py OUT           one fault of each kind the art check knows
    make-test-art.py OUT --clean   no faults: every file there, of the manifest's size

The faults: a picture missing under its name and present under a misspelled
one (missing, and unused), a picture of another size than the manifest's, a
text file named as a picture, a picture past the side limit, a sound that is
not one, a sound missing, a folder (the game reads none), and in the particles
folder (which it reads) a file of no name it uses.
"""
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")

# The faults, by the names they change.
MISSPELLED = ("Bird-5.png", "Bird_5.png")
OTHER_SIZE = ("Setting-Button.png", 20, -10)  # 20 pixels wider, 10 lower
NOT_A_PICTURE = "Cloud-2.png"
PAST_LIMITS = ("Tree-1.png", 5000)  # wider than the 4096 pixels a phone's GPU takes
NOT_A_SOUND = "click.mp3"
MISSING_SOUND = "ohwow.mp3"
IN_A_FOLDER = ("makeup", "Lence 9_Use.png")  # a copy in a folder the game never reads
# The particles folder, which the game does read: one of our particle files
# (used) beside a file of a name the game never asks for.
PARTICLES = ("steam.plist", "readme.txt")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rgb):
    fill = bytes(rgb) + b"\xff"
    dark = bytes(c * 3 // 5 for c in rgb) + b"\xff"
    border = max(1, min(width, height) // 24)
    plain = b"\0" + dark * border + fill * (width - 2 * border) + dark * border
    band = b"\0" + dark * width
    raw = b"".join(band if y < border or y >= height - border or (y // 12) % 4 == 0 else plain
                   for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def mp3(frames=38):
    # MPEG-1 layer III, 128 kbit/s, 44.1 kHz, mono: 417-byte frames whose side
    # information is all zeros, which decoders play as silence.
    frame = b"\xff\xfb\x90\xc0" + bytes(417 - 4)
    return frame * frames


def manifest():
    with open(os.path.join(ASSETS, "pictures.tsv"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, w, h, colour = line.split("\t")[:4]
            yield name, int(w), int(h), tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def sounds():
    names, section = [], None
    with open(os.path.join(ASSETS, "asset-names.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                section = line[1:line.index("]")]
            elif line and not line.startswith("#") and section == "sounds":
                names.append(line)
    return names


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--clean"):
        sys.exit(__doc__)
    out, clean = sys.argv[1], len(sys.argv) == 3
    os.makedirs(out, exist_ok=True)
    for entry in os.listdir(out):
        path = os.path.join(out, entry)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    for name, w, h, rgb in manifest():
        if not clean:
            if name == MISSPELLED[0]:
                name = MISSPELLED[1]
            elif name == OTHER_SIZE[0]:
                w, h = w + OTHER_SIZE[1], h + OTHER_SIZE[2]
            elif name == NOT_A_PICTURE:
                write(name, b"not a picture: a text file under a picture's name\n")
                continue
            elif name == PAST_LIMITS[0]:
                w = PAST_LIMITS[1]
        write(name, png(w, h, rgb))
        if not clean and name == IN_A_FOLDER[1]:
            os.makedirs(os.path.join(out, IN_A_FOLDER[0]))
            write(os.path.join(*IN_A_FOLDER), png(w, h, rgb))
    if not clean:
        os.makedirs(os.path.join(out, "particles"))
        shutil.copy(os.path.join(ASSETS, "particles", PARTICLES[0]), os.path.join(out, "particles"))
        write(os.path.join("particles", PARTICLES[1]), b"notes that came with the art\n")
    for name in sounds():
        if not clean:
            if name == MISSING_SOUND:
                continue
            if name == NOT_A_SOUND:
                write(name, b"RIFF....WAVE: not an MP3\n")
                continue
        write(name, mp3())


if __name__ == "__main__":
    main()
