# Shared by scripts/run and scripts/test: installs the Debian packages the
# build needs (only those missing) and configures the build folder.

set -euo pipefail

QUINTAVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QUINTAVO_BUILD_DIR=${QUINTAVO_BUILD_DIR:-$QUINTAVO_ROOT/build}

# Everything needed to build, run and test the program on Debian 12. JACK's
# packages go in the same install as FluidSynth's, whose headers would
# otherwise pull in the JACK 1 library that conflicts with the jackd2 server
# the tests start.
QUINTAVO_PACKAGES=(
    g++ cmake ninja-build pkg-config lld
    qt6-base-dev
    libplist-dev zlib1g-dev
    libfluidsynth-dev jackd2 libjack-jackd2-dev
    libpulse-dev libasound2-dev pulseaudio
    librtmidi-dev libaubio-dev libsndfile1-dev
    libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-libav
    libqt6svg6 xvfb xauth xdotool imagemagick desktop-file-utils appstream zsh
    lilypond
)

# What the fuzz targets and the sanitizer pass need besides (scripts/fuzz,
# scripts/sanitize): clang with libFuzzer and the sanitizer runtimes.
QUINTAVO_CHECK_PACKAGES=(
    clang libclang-rt-14-dev
)

# What building the Debian package needs besides (scripts/package):
# dpkg-shlibdeps for its library dependencies; and what its check runs.
QUINTAVO_PACKAGE_PACKAGES=(
    dpkg-dev
)
QUINTAVO_PACKAGE_CHECK_PACKAGES=(
    lintian
)

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

ensure_packages() {
    local missing=()
    local package
    for package in "${QUINTAVO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

configure_build() {
    if [ ! -f "$QUINTAVO_BUILD_DIR/build.ninja" ]; then
        cmake -S "$QUINTAVO_ROOT" -B "$QUINTAVO_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
}
