# Shared by ./play and ./test: install what is missing, then configure and build.
# shellcheck shell=bash

SG_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SG_PACKAGES=(cmake g++ ninja-build pkg-config nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev
  libbenchmark-dev libbox2d-dev librecast-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libsdl2-mixer-dev libfontconfig-dev zlib1g-dev libpng-dev libcli11-dev fonts-wqy-microhei xvfb xauth)

# sg_install_deps [PACKAGE...]: the given Debian packages, the project's build needs by default.
sg_install_deps() {
  local want=("$@")
  [ $# -eq 0 ] && want=("${SG_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then run=(sudo); else
      echo "error: these Debian packages are missing and I cannot install them (not root, no sudo):" >&2
      echo "  ${missing[*]}" >&2
      echo "install them with: apt-get install -y ${missing[*]}" >&2
      return 1
    fi
  fi
  if ! DEBIAN_FRONTEND=noninteractive "${run[@]}" apt-get install -y "${missing[@]}" >&2; then
    DEBIAN_FRONTEND=noninteractive "${run[@]}" apt-get update >&2 || true
    if ! DEBIAN_FRONTEND=noninteractive "${run[@]}" apt-get install -y "${missing[@]}" >&2; then
      echo "error: could not install: ${missing[*]}" >&2
      return 1
    fi
  fi
}

# sg_build DIR [extra cmake args...]: everything.
sg_build() {
  local dir="$1"
  shift
  sg_build_targets "$dir" -- "$@"
}

# sg_build_targets DIR [TARGET...] [-- extra cmake args...]: only those targets (all when none).
sg_build_targets() {
  local dir="$1"
  shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    targets+=(--target "$1")
    shift
  done
  [ $# -gt 0 ] && shift
  local jobs
  jobs="${SG_JOBS:-$(nproc 2>/dev/null || echo 2)}"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$SG_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >&2 || return 1
  fi
  cmake --build "$dir" -j "$jobs" "${targets[@]}" >&2
}

# Whether clang++ links a libFuzzer target here.
sg_have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local t
  t="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$t/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$t/probe.cpp" -o "$t/probe" >/dev/null 2>&1
  local ok=$?
  rm -rf "$t"
  return $ok
}
