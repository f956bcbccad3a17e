# Shared by scripts/run, scripts/test and scripts/fuzz: installs what is
# missing, configures and builds. Source it; do not run it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KOVRIN_BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${KOVRIN_BUILD_TYPE:-RelWithDebInfo}"

# Debian packages the build, the tests and the benchmarks need.
KOVRIN_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config mold liblsan0
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev
  libwxgtk3.2-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libmp3lame-dev libmpg123-dev libcurl4-openssl-dev libpugixml-dev libsecret-1-dev portaudio19-dev
  libicu-dev
  python3-pyftpdlib dbus-daemon libglib2.0-bin gnome-keyring xvfb xauth openbox fonts-dejavu-core
  fonts-freefont-otf fonts-noto-core fonts-droid-fallback
)
# What the clang builds add (the libFuzzer entries, KOVRIN_SANITIZE=clang):
# the compiler and its sanitizer and libFuzzer runtimes.
KOVRIN_CLANG_PACKAGES=(clang libclang-rt-14-dev)

install_missing_packages() {
  local missing=()
  local p
  for p in "${KOVRIN_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo apt-get update -qq
      sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
      return 0
    fi
    echo "Missing packages (install them as root): ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# timed <step> <command...>: runs the command; when KOVRIN_PHASE_LOG names a
# file, adds how long the step took to it (CI prints them at the end).
timed() {
  local step="$1" start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  if [ -n "${KOVRIN_PHASE_LOG:-}" ]; then
    printf '%-10s %5d s%s\n' "$step" $((SECONDS - start)) "$([ $rc -eq 0 ] || echo " (failed: $rc)")" >> "$KOVRIN_PHASE_LOG"
  fi
  return $rc
}

# KOVRIN_JOBS caps the build and test parallelism on a shared machine.
jobs() {
  if [ -n "${KOVRIN_JOBS:-}" ]; then echo "$KOVRIN_JOBS"; return; fi
  nproc 2>/dev/null || echo 2
}

# configure_and_build [cmake options...]: configures, then builds every
# target, or only those named in KOVRIN_BUILD_TARGETS (space-separated).
configure_and_build() {
  local extra=("$@")
  # KOVRIN_DEBUG_INFO=full|reduced|split chooses the debug information (default: reduced).
  if [ -n "${KOVRIN_DEBUG_INFO:-}" ]; then
    extra+=(-DKOVRIN_DEBUG_INFO="$KOVRIN_DEBUG_INFO")
  fi
  # KOVRIN_WERROR=1 makes every compiler warning an error (CI sets it);
  # 0 turns it off again in a build folder that had it.
  if [ -n "${KOVRIN_WERROR:-}" ]; then
    if [ "$KOVRIN_WERROR" = 0 ]; then extra+=(-DKOVRIN_WERROR=OFF); else extra+=(-DKOVRIN_WERROR=ON); fi
  fi
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${extra[@]}" >/dev/null
  local targets=()
  if [ -n "${KOVRIN_BUILD_TARGETS:-}" ]; then
    read -r -a targets <<< "$KOVRIN_BUILD_TARGETS"
    cmake --build "$BUILD_DIR" -j "$(jobs)" --target "${targets[@]}"
  else
    cmake --build "$BUILD_DIR" -j "$(jobs)"
  fi
}
