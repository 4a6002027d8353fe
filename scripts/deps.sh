# Shared by scripts/play, scripts/test and scripts/web: installs the system packages the
# build needs, when they are missing. Sourced, not run.

GF_PACKAGES="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsfml-dev libpugixml-dev \
nlohmann-json3-dev libcli11-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core \
clang-14 libclang-rt-14-dev zlib1g-dev"

# What scripts/test needs beyond the build (gf_install_deps test): the
# comma locale's source, libc++ for clang and GoogleTest's sources, the
# aarch64 and armhf cross compilers with qemu-user and those architectures'
# libraries (multiarch), a headless JDK for the JNI host's test, the Linux
# build of Android's log library for the logcat sink's test, Python for
# the art check's test art (tests/art/make-test-art.py), Xvfb (with
# xvfb-run's xauth) for the player in a window of a real display, and the
# distribution's Android tools for the app's packaging checks (aapt and aapt2,
# framework-res.apk, ProGuard, zipalign, apksigner, Android's jni.h).
GF_TEST_PACKAGES="locales libc++-14-dev libc++abi-14-dev googletest \
g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user libpugixml-dev:arm64 libpugixml-dev:armhf \
openjdk-17-jdk-headless android-liblog-dev xvfb xauth \
aapt android-framework-res proguard-cli zipalign apksigner android-libnativehelper-dev python3"

# The web build (scripts/web, and the web phase of scripts/test): the
# distribution's Emscripten, which brings its node and node modules; the
# tests add the distribution's Chromium and Firefox, driven through
# puppeteer-core (Firefox over WebDriver BiDi), which npm installs into the
# build folder.
GF_WEB_PACKAGES="emscripten"
GF_TEST_PACKAGES="$GF_TEST_PACKAGES $GF_WEB_PACKAGES chromium firefox-esr"
# Packages wanted only when the command of the same name is missing: a
# node from elsewhere (nodesource's) carries its own npm and conflicts with
# the distribution's npm package.
GF_TEST_COMMAND_PACKAGES="npm"

# gf_missing_commands COMMAND...: those not on the path.
gf_missing_commands() {
    local missing="" c
    for c in "$@"; do
        command -v "$c" >/dev/null 2>&1 || missing="$missing $c"
    done
    echo "$missing"
}

# gf_missing_packages PACKAGE...
gf_missing_packages() {
    local missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

# gf_install_deps [test|web]: the build's packages, and with "test" also
# those of every test phase, with "web" those of the web build. Packages of
# another architecture (NAME:arm64) add that architecture to dpkg first.
gf_install_deps() {
    local wanted=$GF_PACKAGES commands=""
    [ "${1:-}" = test ] && wanted="$wanted $GF_TEST_PACKAGES" && commands=$GF_TEST_COMMAND_PACKAGES
    [ "${1:-}" = web ] && wanted="$wanted $GF_WEB_PACKAGES"
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This script sets up Debian or Ubuntu machines; install these packages by hand: $wanted $commands" >&2
        return 0
    fi
    local missing
    # shellcheck disable=SC2086 # the lists are words
    missing="$(gf_missing_packages $wanted)$(gf_missing_commands $commands)"
    if [ -z "$missing" ]; then
        [ "${1:-}" != test ] || gf_comma_locale
        return 0
    fi
    local arches="" p
    for p in $missing; do
        case "$p" in *:*) arches="$arches ${p##*:}" ;; esac
    done
    echo "Installing:$missing"
    local run=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            run=(sudo)
        else
            echo "Some packages are missing. Run this, then start the script again:" >&2
            for p in $arches; do echo "  sudo dpkg --add-architecture $p" >&2; done
            echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
            exit 1
        fi
    fi
    for p in $arches; do
        dpkg --print-foreign-architectures | grep -qx "$p" || "${run[@]}" dpkg --add-architecture "$p"
    done
    "${run[@]}" apt-get update && "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    [ "${1:-}" != test ] || gf_comma_locale
}

# The locale with a decimal comma that the engine's locale test sets
# (Decimal.SameInEveryLocale), made from the locales package's sources when
# it is missing: a fresh Debian generates none. As root or through sudo;
# otherwise it prints the commands, and the test skips saying why.
gf_comma_locale() {
    locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$' && return 0
    command -v locale-gen >/dev/null 2>&1 || [ -x /usr/sbin/locale-gen ] || return 0
    local run=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            run=(sudo)
        else
            echo "The locale de_DE.UTF-8 is missing (a test skips without it). To make it:" >&2
            echo "  echo 'de_DE.UTF-8 UTF-8' | sudo tee -a /etc/locale.gen && sudo locale-gen" >&2
            return 0
        fi
    fi
    echo "Making the locale de_DE.UTF-8 (the decimal-comma test's)"
    grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
        echo 'de_DE.UTF-8 UTF-8' | "${run[@]}" tee -a /etc/locale.gen >/dev/null
    "${run[@]}" env PATH="$PATH:/usr/sbin" locale-gen
}

# CI on a fresh machine, as root: every package the build and the test
# phases need (GF_PACKAGES, GF_TEST_PACKAGES) and the extra ones named, with
# the package lists read once, after the architectures of NAME:ARCH packages
# are added; scripts/test then finds nothing left to install.
gf_install_all() {
    local p
    for p in $GF_PACKAGES $GF_TEST_PACKAGES "$@"; do
        case "$p" in
        *:*) dpkg --print-foreign-architectures | grep -qx "${p##*:}" || dpkg --add-architecture "${p##*:}" ;;
        esac
    done
    apt-get update
    # shellcheck disable=SC2086 # the lists are words
    DEBIAN_FRONTEND=noninteractive apt-get install -y $GF_PACKAGES $GF_TEST_PACKAGES \
        $(gf_missing_commands $GF_TEST_COMMAND_PACKAGES) "$@"
    gf_comma_locale
}

# Build jobs: GF_JOBS when set (a shared machine), otherwise every core.
gf_jobs() {
    local n=${GF_JOBS:-}
    [ -n "$n" ] || n=$(nproc 2>/dev/null || echo 2)
    echo "$n"
}
