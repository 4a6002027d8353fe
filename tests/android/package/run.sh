#!/usr/bin/env bash
# What the distribution's Android tools can check of the app here, without
# Android's SDK or Gradle: each step below counts as a test (steps.sh).
#
# - The manifest, completed as the Android Gradle plugin's merger completes
#   it (package, version code and name, uses-sdk, from app/build.gradle),
#   linked with the resources (compiled by aapt2 compile) and the game's
#   assets by `aapt2 link` against the distribution's framework-res.apk. That one is Android 10's (API 29): the
#   attributes and flags of later releases the manifest uses, the fixed list
#   below, are taken out before linking, so that any other unknown one fails.
# - `aapt dump badging`: the launcher icon, the launchable activity, the SDK
#   levels.
# - ProGuard 6.2 over the Java classes (compiled with --release 11, against
#   the stand-ins of tests/android/stubs as a library) with the release
#   build's keep rules and aapt2's generated ones: every method of the game's
#   host table survives with its name and descriptor (javap -s), the natives
#   stay native; a control run with aapt2's rules alone shows that the keep
#   rules are what keeps them. ProGuard 6.2 reads class files up to Java 13:
#   its java.base is the running JDK's, read through its jrt file system with
#   the class file versions lowered (check/OldJavaBase.java).
# - The APK skeleton aapt2 made (manifest, resources, assets; no code) aligned
#   with `zipalign -p`, signed with a key made for this run in the work
#   folder (never kept: the folder is emptied first and the key removed at
#   the end), and verified by apksigner with the v1, v2 and v3 schemes.
# - The JNI sources compile with __ANDROID__ against Android's own jni.h
#   (android-libnativehelper-dev's), not the JDK's.
#
# Usage: run.sh HOST_CALLS [WORK]   HOST_CALLS: the host_calls program (the
#        game's host table); WORK: default build-android-package/ in the
#        repository (git ignores it)
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
here=$root/tests/android
host_calls=$1
work=${2:-$root/build-android-package}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
. "$here/steps.sh"

framework=/usr/share/android-framework-res/framework-res.apk
android_jni=/usr/include/android/nativehelper
app=$root/android/app
main=$app/src/main
gradle=$app/build.gradle
trap 'rm -f "$work/throwaway.keystore"' EXIT

# Newer than API 29, taken out of the manifest before linking against
# framework-res: attributes, and flags of android:configChanges.
newer_attributes="dataExtractionRules enableOnBackInvokedCallback preferMinimalPostProcessing"
newer_config_flags="fontWeightAdjustment grammaticalGender"

tools() {
    local missing="" c
    for c in aapt2 aapt zipalign apksigner proguard javac javap keytool clang++-14; do
        command -v "$c" >/dev/null 2>&1 || missing="$missing $c"
    done
    [ -f "$framework" ] || missing="$missing $framework"
    [ -f "$android_jni/jni.h" ] || missing="$missing $android_jni/jni.h"
    [ -z "$missing" ] || { echo "missing:$missing (scripts/deps.sh installs them)"; return 1; }
}
step "the distribution's Android tools are installed" tools || finish

gradle_value() { sed -n "s/^[[:space:]]*$1[[:space:]]\{1,\}'\{0,1\}\([^' ]*\)'\{0,1\}[[:space:]]*$/\1/p" "$gradle" | head -n 1; }
package=$(gradle_value applicationId)
version_code=$(gradle_value versionCode)
version_name=$(gradle_value versionName)
min_sdk=$(gradle_value minSdk)
target_sdk=$(gradle_value targetSdk)

# What the merger writes into the manifest from app/build.gradle.
complete_manifest() {
    local strip="" a
    for a in $newer_attributes; do
        strip="$strip -e s/[[:space:]]*android:$a=\"[^\"]*\"//"
    done
    for a in $newer_config_flags; do
        strip="$strip -e s/|$a//g"
    done
    # shellcheck disable=SC2086 # the expressions are words
    sed -e "s#<manifest #<manifest package=\"$package\" android:versionCode=\"$version_code\" android:versionName=\"$version_name\" #" \
        -e "s#^\([[:space:]]*\)<uses-feature android:glEsVersion#\1<uses-sdk android:minSdkVersion=\"$min_sdk\" android:targetSdkVersion=\"$target_sdk\" />\n\1<uses-feature android:glEsVersion#" \
        $strip "$main/AndroidManifest.xml" >"$work/AndroidManifest.xml"
    grep -q '<uses-sdk ' "$work/AndroidManifest.xml" || { echo "no place for uses-sdk found"; return 1; }
}

# The assets as app/build.gradle lays them out: game/ and game.id, the
# content identity (SHA-256 over each file's relative path, length and
# bytes, in sorted order).
lay_out_assets() {
    local f
    mkdir -p "$work/assets/game"
    cp -R "$root/assets/." "$work/assets/game/"
    (cd "$root/assets" && find . -type f | sed 's#^\./##' | LC_ALL=C sort | while read -r f; do
        printf '%s\0%s\0' "$f" "$(stat -c %s "$f")"
        cat "$f"
    done) | sha256sum | cut -d' ' -f1 >"$work/assets/game.id"
}

link() {
    complete_manifest && lay_out_assets &&
        aapt2 compile --dir "$main/res" -o "$work/resources.zip" &&
        aapt2 link -o "$work/skeleton.apk" -I "$framework" --manifest "$work/AndroidManifest.xml" \
            -A "$work/assets" --proguard "$work/aapt-rules.pro" "$work/resources.zip"
}
step "the completed manifest, the resources and the assets link against framework-res.apk (API 29)" link || finish

badging() {
    local out ok=0 line
    out=$(aapt dump badging "$work/skeleton.apk") || return 1
    echo "$out" | grep -E "^(package|sdkVersion|targetSdkVersion|application|launchable-activity):"
    for line in "package: name='$package' versionCode='$version_code' versionName='$version_name'" \
        "sdkVersion:'$min_sdk'" "targetSdkVersion:'$target_sdk'" \
        "application: label='Glimmerfall' icon='res/mipmap-anydpi-v26/ic_launcher.xml'" \
        "launchable-activity: name='$package.AppActivity'"; do
        grep -qF "$line" <<<"$out" || { echo "badging lacks: $line"; ok=1; }
    done
    return $ok
}
step "aapt dump badging shows the icon, the launchable activity and the SDK levels" badging

compile_java() {
    javac -J-XX:-UsePerfData --release 11 -nowarn -d "$work/stubs" $(find "$here/stubs" -name '*.java') &&
        javac -J-XX:-UsePerfData --release 11 -nowarn -cp "$work/stubs" -d "$work/classes" \
            $(find "$main/java" -name '*.java') &&
        javac -J-XX:-UsePerfData -d "$work/tool" "$here/check/OldJavaBase.java" &&
        java -XX:-UsePerfData -cp "$work/tool" OldJavaBase "$work/java-base.jar" &&
        "$host_calls" >"$work/host-calls.txt"
}
step "the Java compiles for Java 11; a java.base ProGuard 6.2 reads" compile_java || finish

# shrink NAME RULES...: ProGuard over the classes with these rules; the
# activity's members as javap -s shows them, one "NAME DESCRIPTOR
# MODIFIERS" line each, in NAME.members.
shrink() {
    local name=$1 rules=""
    shift
    for r in "$@"; do
        rules="$rules -include $r"
    done
    # shellcheck disable=SC2086 # the options are words
    proguard -injars "$work/classes" -outjars "$work/$name.jar" -libraryjars "$work/java-base.jar" \
        -libraryjars "$work/stubs" -dontnote $rules >"$work/$name.log" 2>&1 ||
        { tail -n 20 "$work/$name.log"; return 1; }
    # Empty when the activity itself is gone.
    : >"$work/$name.members"
    if javap -s -cp "$work/$name.jar" org.glimmerfall.app.AppActivity >"$work/$name.javap" 2>&1; then
        awk '/descriptor:/ { if (name != "") print name, $2, mods; name = ""; next }
                 /\(/ { sig = $0; sub(/\(.*/, "", sig); n = split(sig, w, " "); name = w[n]; mods = ""
                        for (i = 1; i < n - 1; i++) mods = mods w[i] " " }' "$work/$name.javap" >"$work/$name.members"
    fi
}

# kept MEMBERS: every host method of the game's table, public static with
# its name and descriptor, and the natives native.
kept() {
    local members=$1 ok=0 name sig
    while read -r name sig; do
        grep -qE "^$name \\$sig public static " "$members" || { echo "lost: $name $sig"; ok=1; }
    done < <(tail -n +2 "$work/host-calls.txt" | sed 's/\$/\\$/g')
    for name in "callCppMethod ()V" "onSafeInsets (IIII)V" "onAssetsPending ()V" "onAssetsReady ()V"; do
        grep -qE "^${name/(/\\(} .*native" "$members" || { echo "not native, or lost: $name"; ok=1; }
    done
    return $ok
}

with_rules() {
    shrink kept "$work/aapt-rules.pro" "$app/proguard-rules.pro" && kept "$work/kept.members" &&
        echo "$(($(wc -l <"$work/host-calls.txt") - 1)) host methods and 4 natives kept"
}
step "ProGuard with the keep rules keeps every host method and native (javap -s)" with_rules

without_rules() {
    shrink control "$work/aapt-rules.pro" || return 1
    local lost
    lost=$(kept "$work/control.members" | grep -c '^lost:')
    echo "without the keep rules $lost of $(($(wc -l <"$work/host-calls.txt") - 1)) host methods are lost"
    [ "$lost" -gt 0 ]
}
step "a control run without the keep rules loses host methods" without_rules

sign() {
    local pass
    pass=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    zipalign -p -f 4 "$work/skeleton.apk" "$work/aligned.apk" && zipalign -c -p 4 "$work/aligned.apk" &&
        keytool -J-XX:-UsePerfData -genkeypair -keystore "$work/throwaway.keystore" -storepass "$pass" \
            -keypass "$pass" -alias throwaway -keyalg RSA -keysize 2048 -validity 1 \
            -dname "CN=throwaway" >/dev/null 2>&1 &&
        apksigner sign --ks "$work/throwaway.keystore" --ks-pass "pass:$pass" --min-sdk-version "$min_sdk" \
            --v1-signing-enabled true --v2-signing-enabled true --v3-signing-enabled true \
            --out "$work/signed.apk" "$work/aligned.apk" &&
        rm -f "$work/throwaway.keystore" || return 1
    local out ok=0 scheme
    out=$(apksigner verify -v --min-sdk-version "$min_sdk" "$work/signed.apk") || { echo "$out"; return 1; }
    for scheme in "v1 scheme (JAR signing)" "v2 scheme (APK Signature Scheme v2)" "v3 scheme (APK Signature Scheme v3)"; do
        grep -qF "Verified using $scheme: true" <<<"$out" || { echo "not verified using $scheme"; ok=1; }
    done
    return $ok
}
step "the APK skeleton aligned (zipalign -p), signed with a throwaway key, verified v1 to v3" sign

android_jni_h() {
    local f
    for f in "$main/cpp/JniEntry.cpp" "$main/cpp/ActivityReports.cpp" "$root"/engine/backends/jni/src/*.cpp; do
        clang++-14 -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -D__ANDROID__ \
            -isystem "$android_jni" -isystem /usr/include/android -I "$main/cpp" -I "$root/engine/include" \
            -I "$root/engine/backends/jni/include" -I "$root/engine/backends/logcat/include" \
            -I "$root/engine/backends/sdl/include" -I "$root/game" "$f" || return 1
    done
}
step "the JNI sources compile with __ANDROID__ against Android's jni.h" android_jni_h

finish
