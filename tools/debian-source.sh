#!/usr/bin/env bash
# Fetches and unpacks Debian source packages into <libs>/src, with apt's lists and cache in <libs>/apt:
#   tools/debian-source.sh LIBS-DIR PACKAGE...     prints each package's unpacked directory, one a line
# or, sourced with $libs set, defines fetch_source PACKAGE. The machine's own apt configuration is left
# alone: the source entries are made from its configured Debian sources in a private list. A package
# already unpacked is not fetched again.

debian_source_setup() {
    src="$libs/src"
    aptdir="$libs/apt"
    for tool in dpkg-source apt-get; do
        command -v "$tool" >/dev/null 2>&1 || { echo "debian-source: $tool is missing (see packages.txt)" >&2; exit 1; }
    done
    mkdir -p "$src" "$aptdir/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/sources.list.d"
    apt_opts=(-o "Dir::Etc::SourceList=$aptdir/sources.list" -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
              -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache"
              -o "Dir::State::status=/var/lib/dpkg/status" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
    fetched=0
}

# --- private deb-src entries made from the machine's enabled Debian sources ---
make_sources() {
    : >"$aptdir/sources.list"
    local out="$aptdir/sources.list.d/debian-src.sources"
    : >"$out"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Keep Debian's own archive stanzas only; every "Types: deb" becomes "Types: deb-src".
        awk 'BEGIN { RS=""; ORS="\n\n" } /URIs:[^\n]*debian/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' \
            "$f" >>"$out"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | grep debian |
            sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >>"$aptdir/sources.list" || true
    fi
    for f in /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        grep -E '^[[:space:]]*deb[[:space:]]' "$f" | grep debian |
            sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >>"$aptdir/sources.list" || true
    done
    if [ ! -s "$out" ] && [ ! -s "$aptdir/sources.list" ]; then
        echo "debian-source: no Debian sources are configured on this machine" >&2
        exit 1
    fi
}

fetch_source() {  # fetch_source PACKAGE -> prints the unpacked directory
    local pkg="$1"
    local dir
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-[0-9]*" | head -n1)"
    if [ -z "$dir" ]; then
        if [ "$fetched" = 0 ]; then
            make_sources
            apt-get "${apt_opts[@]}" -qq update >&2
            fetched=1
        fi
        (cd "$src" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg" >&2)
        local dsc
        dsc="$(ls -t "$src"/"${pkg}"_*.dsc | head -n1)"
        (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")" >"$libs/$pkg.unpack.log" 2>&1) ||
            { cat "$libs/$pkg.unpack.log" >&2; exit 1; }
        dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-[0-9]*" | head -n1)"
    fi
    [ -n "$dir" ] || { echo "debian-source: cannot unpack $pkg" >&2; exit 1; }
    echo "$dir"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    [ $# -ge 2 ] || { echo "usage: $0 LIBS-DIR PACKAGE..." >&2; exit 2; }
    libs="$(realpath -m "$1")"
    shift
    debian_source_setup
    for pkg in "$@"; do fetch_source "$pkg"; done
else
    debian_source_setup
fi
