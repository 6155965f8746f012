#!/usr/bin/env bash
# ./run.sh        set up, build a release build in build/ and start the game (extra arguments go to the game)
# ./run.sh test   set up, build with tests and run the whole suite through CTest
set -euo pipefail
cd "$(dirname "$0")"

install_packages() {
    local missing=()
    while read -r pkg; do
        pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
        [ -z "$pkg" ] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < packages.txt
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

configure_and_build() {
    local tests=$1
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZANFRAY_BUILD_TESTS="$tests" >/dev/null
    cmake --build build -j "$(nproc)"
}

install_packages
if [ "${1:-}" = "test" ]; then
    shift
    configure_and_build ON
    # The soak again under AddressSanitizer and UndefinedBehaviorSanitizer; CTest runs it as soak_sanitized.
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANFRAY_SANITIZE=ON -DZANFRAY_BUILD_TESTS=ON >/dev/null
    cmake --build build-asan -j"$(nproc)" --target test_soak
    cd build
    ctest --output-on-failure -j "$(nproc)" "$@"
else
    configure_and_build OFF
    exec ./build/zanfray "$@"
fi
