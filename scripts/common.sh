# Sourced by the other scripts: goes to the top of the project and installs what is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup

# build <preset> [target...]: says nothing more unless it fails.
build() {
    local preset=$1 log
    shift
    echo "Building $preset${1:+: $*}"
    log=$({ cmake --preset "$preset" >/dev/null &&
        cmake --build --preset "$preset" --target "${@:-all}" -- -k 0; } 2>&1) || {
        grep -v '^\[[0-9]*/[0-9]*\]' <<<"$log" >&2
        return 1
    }
}

build_dist() {
    local width
    for width in x64 x86; do
        build $width-release ffeffect ctlsheet1
        cmake --install out/build/$width-release >/dev/null
    done
}
