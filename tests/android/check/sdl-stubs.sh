#!/usr/bin/env bash
# Checks the stand-in of SDL's activity that CI compiles the host activity
# against (tests/android/stubs) with a real SDLActivity.java of the pinned
# SDL release (SdlStubCheck.java says what is compared). fetch-sources.sh
# runs it on the release it fetched. Needs a JDK (javac, java).
# Usage: sdl-stubs.sh PATH/TO/SDLActivity.java
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
real=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
javac -J-XX:-UsePerfData --release 11 -nowarn -d "$work/app" \
    $(find "$root/tests/android/stubs" "$root/android/app/src/main/java/org/glimmerfall" -name '*.java')
javac -J-XX:-UsePerfData -d "$work/check" "$here/SdlStubCheck.java"
java -XX:-UsePerfData -cp "$work/check" SdlStubCheck "$work/app" "$real"
