# Shared by ./play and ./check, which set `root` to the checkout. Everything here reports to standard error.

say() { printf '== %s\n' "$*" >&2; }

install_missing_packages() {
  local missing sudo=()
  mapfile -t missing < <(comm -23 \
    <(sed -E 's/[[:space:]]*(#.*)?$//; /^$/d' "$root/packages.txt" | sort -u) \
    <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort -u))
  ((${#missing[@]})) || return 0

  say "Installing ${missing[*]}"
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
}

# How many compilers or tests run at once.
jobs=${VELKOR_JOBS:-$(nproc)}

# configure PRESET: cmake's account of itself is shown only when it fails.
configure() {
  local output
  output=$(cmake -S "$root" --preset "$1" 2>&1) || {
    printf '%s\n' "$output" >&2
    return 1
  }
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  say "Building ($preset)"
  [[ -f $root/build/$preset/build.ninja ]] || configure "$preset"
  ninja -C "$root/build/$preset" -j "$jobs" "$@" >&2
}
