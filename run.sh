#!/usr/bin/env bash
# ./run.sh        set up, build a release build in build/ and start the game (extra arguments go to the game)
# ./run.sh test   set up, build with tests (and the browser build) and run the whole suite through CTest
# ./run.sh web [PORT]  set up, build the browser build in build-web/ and serve it on a local port
# ./run.sh server [PORT] [options]  set up, build zanfray-server and serve the game services on 127.0.0.1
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

# The browser build: libraries from Debian's sources (cached in build-web/libs), the game as a page, and
# the browser tests' driver modules (npm ci into build-web/driver, from the committed lock file).
build_web() {
    web/build-libs.sh build-web
    NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-web -j "$(nproc)"
    if ! cmp -s web/package-lock.json build-web/driver/package-lock.json ||
        [ ! -d build-web/driver/node_modules/chrome-remote-interface ]; then
        mkdir -p build-web/driver
        cp web/package.json web/package-lock.json build-web/driver/
        (cd build-web/driver && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    fi
}

install_packages
if [ "${1:-}" = "server" ]; then
    shift
    port=8787
    if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then port=$1; shift; fi
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "$(nproc)" --target zanfray-server
    exec ./build/zanfray-server --listen "127.0.0.1:$port" "$@"
elif [ "${1:-}" = "web" ]; then
    build_web
    exec node web/server.js build-web "${2:-8080}"
elif [ "${1:-}" = "test" ]; then
    shift
    configure_and_build ON
    # The soak again under AddressSanitizer and UndefinedBehaviorSanitizer; CTest runs it as soak_sanitized.
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANFRAY_SANITIZE=ON -DZANFRAY_BUILD_TESTS=ON >/dev/null
    cmake --build build-asan -j"$(nproc)" --target test_soak
    build_web
    cd build
    ctest --output-on-failure -j "$(nproc)" "$@"
else
    configure_and_build OFF
    exec ./build/zanfray "$@"
fi
