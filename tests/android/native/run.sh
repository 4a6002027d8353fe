#!/usr/bin/env bash
# The Android app's native library, built on this machine from the real
# sources: the distribution's source packages of the very versions
# android/fetch-sources.sh pins, laid out as that script lays them out, and
# app/src/main/cpp/CMakeLists.txt configured and built as Gradle does (its
# arguments from app/build.gradle, a Debug build, clang with libc++, the
# NDK's search limits: ndk-like.cmake). Each step below counts as a test; the
# last line reads "N passed, N failed".
#
# What this cannot see: SDL takes its desktop branch here (its Android branch
# needs the NDK), the compiler is the distribution's clang for x86-64, not
# the NDK's for the phone's ABIs, and nothing runs.
#
# Usage: run.sh [WORK]   (default: build-android-native/ in the repository,
#                         which git ignores; the sources are kept there
#                         between runs)
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
here=$root/tests/android/native
work=${1:-$root/build-android-native}
mkdir -p "$work"
work=$(cd "$work" && pwd)
sources=$work/third_party
app=$work/app
form=$work/android-form
. "$root/scripts/deps.sh"
jobs=$(gf_jobs)

. "$root/tests/android/steps.sh"

# What Gradle passes: the CMake version it runs and the arguments of
# externalNativeBuild.cmake in app/build.gradle.
gradle=$root/android/app/build.gradle
pinned=$(sed -n "s/^[[:space:]]*version '\([0-9.]*\)'.*/\1/p" "$gradle" | head -n 1)
gradle_args=()
while read -r a; do
    gradle_args+=("$a")
done < <(sed -n "s/^[[:space:]]*arguments[[:space:]]\(.*\)$/\1/p" "$gradle" | tr ',' '\n' | sed "s/^[[:space:]]*'//; s/'[[:space:]]*$//")
jdk_include=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")/include
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$here/ndk-like.cmake" -DGF_JDK_INCLUDE="$jdk_include")

step "the pinned versions from the distribution's source packages" \
    "$root/android/fetch-sources.sh" --debian --into "$sources" || finish

configure_app() {
    rm -rf "$app"
    mkdir -p "$app/.cmake/api/v1/query"
    touch "$app/.cmake/api/v1/query/cmakeFiles-v1"
    cmake -S "$root/android/app/src/main/cpp" -B "$app" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Debug \
        -DGF_THIRD_PARTY="$sources" "${gradle_args[@]}" >"$work/configure.log" 2>&1 ||
        { tail -n 40 "$work/configure.log"; return 1; }
}
step "app/src/main/cpp configures (${gradle_args[*]})" configure_app || finish

step "every CMake file the build reads asks for at most CMake $pinned" \
    cmake -DBUILD="$app" -DPINNED="$pinned" -P "$here/check_cmake_versions.cmake"

build_main() {
    cmake --build "$app" --target main -j "$jobs" >"$work/build.log" 2>&1 ||
        { grep -E -B2 -A6 'error|Error' "$work/build.log" | head -n 80; return 1; }
}
step "libmain and libSDL2 build and link" build_main || finish

# One SDL: libmain.so needs libSDL2's shared library and carries no SDL of its
# own (a second, static copy would have state apart from the one SDL's Java
# side talks to); it exports the JNI entry.
one_sdl() {
    local lib=$app/libmain.so ok=0 needed symbols
    needed=$(readelf -d "$lib")
    symbols=$(nm -D --defined-only "$lib")
    grep -q 'NEEDED.*\[libSDL2' <<<"$needed" || { echo "libmain.so does not need libSDL2"; ok=1; }
    grep -q 'NEEDED.*\[liblog' <<<"$needed" || { echo "libmain.so does not need liblog"; ok=1; }
    local own
    own=$(awk '$3 ~ /^SDL_/ {print $3}' <<<"$symbols" | head -n 5)
    [ -z "$own" ] || { echo "libmain.so defines SDL's functions itself: $own"; ok=1; }
    grep -q ' T JNI_OnLoad$' <<<"$symbols" || { echo "libmain.so exports no JNI_OnLoad"; ok=1; }
    return $ok
}
step "libmain.so uses the one shared SDL and exports JNI_OnLoad" one_sdl

# Phones with 16 KB memory pages load a library only when each of its LOAD
# segments is aligned to at least that (readelf's last column, Align).
page_aligned() {
    local lib ok=0 aligns
    for lib in "$app/libmain.so" "$(readlink -f "$app"/SDL2/libSDL2*.so | head -n 1)"; do
        aligns=$(readelf -lW "$lib" | awk '$1 == "LOAD" {print $NF}')
        [ -n "$aligns" ] || { echo "$lib has no LOAD segments"; ok=1; continue; }
        echo "$(basename "$lib"): LOAD aligned" $aligns
        for a in $aligns; do
            [ $((a)) -ge 16384 ] || { echo "$(basename "$lib"): a LOAD segment aligned to $a, less than 16 KB"; ok=1; }
        done
    done
    return $ok
}
step "libmain.so and libSDL2.so load on 16 KB pages (readelf -lW)" page_aligned

build_form() {
    rm -rf "$form"
    cmake -S "$here/android-form" -B "$form" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Debug \
        -DGF_ROOT="$root" -DGF_THIRD_PARTY="$sources" >"$work/android-form.log" 2>&1 &&
        cmake --build "$form" -j "$jobs" >>"$work/android-form.log" 2>&1 ||
        { grep -E -B2 -A6 'error|Error' "$work/android-form.log" | head -n 80; return 1; }
}
step "the engine, its backends and the app's entries compile with __ANDROID__" build_form || finish

# What SDL's activity and the VM look up in libmain.so: SDL_main (SDL_main.h
# renames main on Android) and JNI_OnLoad.
entries() {
    local objects=$form/CMakeFiles/android_entries.dir ok=0
    local main_syms jni_syms
    main_syms=$(nm "$(find "$objects" -name 'AndroidMain.cpp.o')")
    jni_syms=$(nm "$(find "$objects" -name 'JniEntry.cpp.o')")
    grep -q ' T SDL_main$' <<<"$main_syms" || { echo "AndroidMain.cpp defines no SDL_main"; ok=1; }
    ! grep -q ' T main$' <<<"$main_syms" || { echo "AndroidMain.cpp defines main, which SDL's activity does not call"; ok=1; }
    grep -q ' T JNI_OnLoad$' <<<"$jni_syms" || { echo "JniEntry.cpp defines no JNI_OnLoad"; ok=1; }
    return $ok
}
step "the Android form defines SDL_main and JNI_OnLoad" entries

finish
