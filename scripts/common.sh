# Shared by ./run and ./test: installs missing Debian packages, configures
# and builds with CMake.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the game, its tests and its benchmarks build on.
PACKAGES=(
  cmake g++ make pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libbullet-dev nlohmann-json3-dev libcurl4-openssl-dev librecast-dev
  libsdl2-dev libimgui-dev libgl-dev libfreetype-dev libopenal-dev
  fonts-wqy-microhei fonts-dejavu-core
)
# The window tests run under a virtual display with software OpenGL.
TEST_PACKAGES=(xvfb libgl1-mesa-dri libglx-mesa0 python3-jsonschema clang libclang-rt-14-dev sqlite3
  libcpp-httplib-dev)

missing_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

ensure_packages() {
  local missing
  missing="$(missing_packages "$@")"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: $missing" >&2
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >&2
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
    exit 1
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

# configure_and_build BUILD_DIR TARGET... -- CMAKE_OPTIONS...
configure_and_build() {
  local dir="$1"; shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j"$(jobs)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j"$(jobs)"
  fi
}
