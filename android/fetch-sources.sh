#!/usr/bin/env bash
# Fetches the release sources the Android build needs (nothing of it is
# committed) and puts them where the build looks:
#   third_party/SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, pugixml, json
#   app/src/main/java/org/libsdl/app/   SDL's Android Java sources (SDLActivity
#                                       and its helpers), from the same SDL release
# Run it once after cloning, and again after changing a version below.
set -euo pipefail
cd "$(dirname "$0")"

SDL_VERSION=2.30.9
SDL_IMAGE_VERSION=2.8.2
SDL_MIXER_VERSION=2.8.0
SDL_TTF_VERSION=2.22.0
PUGIXML_VERSION=1.14
JSON_VERSION=3.11.3

mkdir -p third_party
cd third_party

# fetch NAME URL: unpacks the archive at URL into NAME (replacing it).
fetch() {
    local name=$1 url=$2 tmp
    tmp=$(mktemp -d)
    echo "fetching $url"
    curl -fsSL "$url" -o "$tmp/archive"
    mkdir "$tmp/x"
    tar -xf "$tmp/archive" -C "$tmp/x"
    rm -rf "$name"
    mv "$tmp/x"/* "$name"
    rm -rf "$tmp"
}

gh=https://github.com
fetch SDL2 "$gh/libsdl-org/SDL/releases/download/release-$SDL_VERSION/SDL2-$SDL_VERSION.tar.gz"
fetch SDL2_image "$gh/libsdl-org/SDL_image/releases/download/release-$SDL_IMAGE_VERSION/SDL2_image-$SDL_IMAGE_VERSION.tar.gz"
fetch SDL2_mixer "$gh/libsdl-org/SDL_mixer/releases/download/release-$SDL_MIXER_VERSION/SDL2_mixer-$SDL_MIXER_VERSION.tar.gz"
fetch SDL2_ttf "$gh/libsdl-org/SDL_ttf/releases/download/release-$SDL_TTF_VERSION/SDL2_ttf-$SDL_TTF_VERSION.tar.gz"
fetch pugixml "$gh/zeux/pugixml/releases/download/v$PUGIXML_VERSION/pugixml-$PUGIXML_VERSION.tar.gz"
fetch json "$gh/nlohmann/json/releases/download/v$JSON_VERSION/json.tar.xz"

# SDL2_ttf builds FreeType from its external/ folder; a release archive that
# lacks it gets it with the archive's own script (git).
if [ ! -f SDL2_ttf/external/freetype/CMakeLists.txt ]; then
    (cd SDL2_ttf/external && ./download.sh)
fi

# SDL's activity and its helpers, of the release the library comes from.
java=../app/src/main/java/org/libsdl/app
rm -rf "$java"
mkdir -p "$java"
cp SDL2/android-project/app/src/main/java/org/libsdl/app/*.java "$java/"
echo "done: third_party/ and $java"
