#!/usr/bin/env bash
# Fetches the sources of the libraries the Android build makes (nothing of
# them is committed) and lays them out where app/src/main/cpp/CMakeLists.txt
# looks for them:
#
#   third_party/SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, pugixml, json
#   third_party/SDL2_ttf/external/freetype    FreeType, which SDL2_ttf builds
#   app/src/main/java/org/libsdl/app/          SDL's Android Java sources
#                                              (SDLActivity and its helpers),
#                                              from the same SDL release
#
# Usage: fetch-sources.sh [--debian] [--into DIR]
#   (default)  the projects' release archives (curl, tar; git is not needed)
#   --debian   the same versions from Debian's source packages (apt-get
#              source, with a sources list, state and cache of its own under
#              DIR/.apt, made from the machine's own mirrors: the machine's
#              apt configuration is not touched). Debian's SDL source leaves
#              out SDL's android-project, so no Java is fetched: enough to
#              build the native library, not the APK. CI builds this way.
#   --into DIR lays the sources out in DIR instead of third_party/ (CI puts
#              them in an ignored build folder).
# Run it once after cloning, and again after changing a version below; a
# folder that already holds these versions is kept as it is.
#
# The versions are those of Debian 12 (bookworm), so that CI builds the very
# sources the APK is built from: SDL2 2.26.5, SDL2_image 2.6.3, SDL2_mixer
# 2.6.2, SDL2_ttf 2.20.1, FreeType 2.12.1, pugixml 1.13, nlohmann-json 3.11.2
# (Debian's packages libsdl2 2.26.5+dfsg-1, libsdl2-image 2.6.3+dfsg-1,
# libsdl2-mixer 2.6.2+dfsg-2, libsdl2-ttf 2.20.1+dfsg-2, freetype
# 2.12.1+dfsg-5+deb12u4, pugixml 1.13-0.2, nlohmann-json3 3.11.2-2).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

SDL_VERSION=2.26.5
SDL_IMAGE_VERSION=2.6.3
SDL_MIXER_VERSION=2.6.2
SDL_TTF_VERSION=2.20.1
FREETYPE_VERSION=2.12.1
PUGIXML_VERSION=1.13
JSON_VERSION=3.11.2

mode=release
dest=$here/third_party
while [ $# -gt 0 ]; do
    case "$1" in
    --debian) mode=debian; shift ;;
    --into) dest=$2; shift 2 ;;
    -h|--help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "fetch-sources.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
java=$here/app/src/main/java/org/libsdl/app

stamp_text="$mode SDL2 $SDL_VERSION SDL2_image $SDL_IMAGE_VERSION SDL2_mixer $SDL_MIXER_VERSION SDL2_ttf $SDL_TTF_VERSION"
stamp_text="$stamp_text freetype $FREETYPE_VERSION pugixml $PUGIXML_VERSION json $JSON_VERSION"
if [ -f "$dest/.fetched" ] && [ "$(cat "$dest/.fetched")" = "$stamp_text" ]; then
    echo "fetch-sources.sh: $dest already holds these versions"
    exit 0
fi
rm -f "$dest/.fetched"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# place NAME ARCHIVE [INTO]: unpacks ARCHIVE (one top folder) as INTO/NAME,
# replacing what was there (INTO defaults to the destination).
place() {
    local name=$1 archive=$2 into=${3:-$dest}
    rm -rf "$work/x"
    mkdir "$work/x"
    tar -xf "$archive" -C "$work/x"
    local top
    top=$(find "$work/x" -mindepth 1 -maxdepth 1)
    if [ "$(wc -l <<<"$top")" -ne 1 ] || [ ! -d "$top" ]; then
        echo "fetch-sources.sh: $archive does not hold one folder" >&2
        exit 1
    fi
    rm -rf "${into:?}/$name"
    mkdir -p "$into"
    mv "$top" "$into/$name"
}

if [ "$mode" = release ]; then
    # fetch FILE URL
    fetch() {
        echo "fetching $2"
        curl -fsSL "$2" -o "$work/$1"
    }
    gh=https://github.com
    fetch sdl.tar.gz "$gh/libsdl-org/SDL/releases/download/release-$SDL_VERSION/SDL2-$SDL_VERSION.tar.gz"
    fetch image.tar.gz "$gh/libsdl-org/SDL_image/releases/download/release-$SDL_IMAGE_VERSION/SDL2_image-$SDL_IMAGE_VERSION.tar.gz"
    fetch mixer.tar.gz "$gh/libsdl-org/SDL_mixer/releases/download/release-$SDL_MIXER_VERSION/SDL2_mixer-$SDL_MIXER_VERSION.tar.gz"
    fetch ttf.tar.gz "$gh/libsdl-org/SDL_ttf/releases/download/release-$SDL_TTF_VERSION/SDL2_ttf-$SDL_TTF_VERSION.tar.gz"
    fetch freetype.tar.xz "https://download.savannah.gnu.org/releases/freetype/freetype-$FREETYPE_VERSION.tar.xz"
    fetch pugixml.tar.gz "$gh/zeux/pugixml/releases/download/v$PUGIXML_VERSION/pugixml-$PUGIXML_VERSION.tar.gz"
    fetch json.tar.xz "$gh/nlohmann/json/releases/download/v$JSON_VERSION/json.tar.xz"
    place SDL2 "$work/sdl.tar.gz"
    place SDL2_image "$work/image.tar.gz"
    place SDL2_mixer "$work/mixer.tar.gz"
    place SDL2_ttf "$work/ttf.tar.gz"
    place freetype "$work/freetype.tar.xz" "$dest/SDL2_ttf/external"
    place pugixml "$work/pugixml.tar.gz"
    place json "$work/json.tar.xz"
else
    # A sources list of our own: the machine's Debian mirrors as deb-src.
    apt=$dest/.apt
    rm -rf "$apt"
    mkdir -p "$apt/sources.list.d" "$apt/preferences.d" "$apt/state/lists/partial" \
        "$apt/cache/archives/partial" "$work/dl"
    : >"$apt/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
    fi
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::Etc::Preferences=$apt/preferences" -o "Dir::Etc::PreferencesParts=$apt/preferences.d"
        -o "Dir::State=$apt/state" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=$(id -un)"
        -o "Debug::NoLocking=1" -qq)
    echo "reading the distribution's source lists"
    apt-get "${opts[@]}" update
    echo "fetching the source packages libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype pugixml nlohmann-json3"
    (cd "$work/dl" && apt-get "${opts[@]}" source --download-only \
        libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype pugixml nlohmann-json3)
    # orig PACKAGE VERSION: the upstream archive of the package, which must be
    # of the pinned version (Debian's own changes are not applied: the
    # release archive is what the APK is built from).
    orig() {
        local found
        found=$(find "$work/dl" -maxdepth 1 -name "$1_*.orig.tar.*" ! -name '*.asc' ! -name '*.orig-*' | head -n 1)
        if [ -z "$found" ]; then
            echo "fetch-sources.sh: the distribution has no source of $1" >&2
            exit 1
        fi
        local version=${found##*/$1_}
        version=${version%%.orig.tar.*}
        version=${version%%+*}
        if [ "$version" != "$2" ]; then
            echo "fetch-sources.sh: the distribution's $1 is $version, not $2: change the versions here" >&2
            exit 1
        fi
        echo "$found"
    }
    place SDL2 "$(orig libsdl2 "$SDL_VERSION")"
    place SDL2_image "$(orig libsdl2-image "$SDL_IMAGE_VERSION")"
    place SDL2_mixer "$(orig libsdl2-mixer "$SDL_MIXER_VERSION")"
    place SDL2_ttf "$(orig libsdl2-ttf "$SDL_TTF_VERSION")"
    place freetype "$(orig freetype "$FREETYPE_VERSION")" "$dest/SDL2_ttf/external"
    place pugixml "$(orig pugixml "$PUGIXML_VERSION")"
    place json "$(orig nlohmann-json3 "$JSON_VERSION")"
    rm -rf "$apt"
fi

# SDL's activity and its helpers, of the release the library comes from.
if [ -d "$dest/SDL2/android-project" ]; then
    rm -rf "$java"
    mkdir -p "$java"
    cp "$dest/SDL2/android-project/app/src/main/java/org/libsdl/app/"*.java "$java/"
    echo "SDL's Java sources: $java"
    # The stand-ins CI compiles the activity against must declare what this
    # release declares, wherever the activity overrides or calls it.
    if command -v javac >/dev/null 2>&1; then
        "$here/../tests/android/check/sdl-stubs.sh" "$java/SDLActivity.java"
    else
        echo "no javac: the stand-ins of SDL's activity are not checked against this release" >&2
    fi
else
    echo "SDL's Java sources are not in this SDL source (Debian's leaves out android-project): none copied"
fi
echo "$stamp_text" >"$dest/.fetched"
echo "done: $dest"
