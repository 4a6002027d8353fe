# Shared by scripts/play and scripts/test: installs the system packages the
# build needs, when they are missing. Sourced, not run.

GF_PACKAGES="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev \
nlohmann-json3-dev libcli11-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core \
clang-14 libclang-rt-14-dev"

gf_missing_packages() {
    local missing=""
    for p in $GF_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

gf_install_deps() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This script sets up Debian or Ubuntu machines; install these packages by hand: $GF_PACKAGES" >&2
        return 0
    fi
    local missing
    missing=$(gf_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    else
        echo "Some packages are missing. Run this, then start the script again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
        exit 1
    fi
}

# CI on a fresh machine, as root: reads the package lists once, then installs
# every package of GF_PACKAGES and the extra ones named (what a CI leg needs
# beyond the build, e.g. another compiler).
gf_install_all() {
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y $GF_PACKAGES "$@"
}

gf_jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    echo "$n"
}
