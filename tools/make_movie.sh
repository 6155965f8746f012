#!/usr/bin/env bash
# Remakes the start-up movie from the game's own art and music:
#   assets/introvideo.mp4  (1920x1080, H.264 + AAC)
#   assets/introvideo.webm (1920x1080, VP9 + Opus, for browsers without H.264)
# Both are encoded from the same frames, which tools/make_movie.cpp renders with the game's drawing code.
# Needs the ffmpeg command line (installed here when missing; asset generation only, the game never runs it).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/assets}"
build="$root/build-tools"
mkdir -p "$out"

if ! command -v ffmpeg >/dev/null 2>&1; then
    echo "make_movie: installing ffmpeg" >&2
    apt-get update >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ffmpeg >/dev/null
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZANFRAY_BUILD_TESTS=OFF -DZANFRAY_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target make_movie >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames="$work/frames.rgba"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tools/make_movie" "$work/sound.wav" > "$frames"

raw=(-f rawvideo -pix_fmt rgba -video_size 1920x1080 -framerate 30 -i "$frames" -i "$work/sound.wav")
ffmpeg -v error -y "${raw[@]}" -map 0:v -map 1:a \
    -c:v libx264 -preset slow -crf 24 -maxrate 1400k -bufsize 2800k -pix_fmt yuv420p -profile:v high \
    -c:a aac -b:a 128k -ac 2 -movflags +faststart -shortest "$out/introvideo.mp4"
ffmpeg -v error -y "${raw[@]}" -map 0:v -map 1:a \
    -c:v libvpx-vp9 -b:v 1300k -maxrate 1600k -minrate 600k -deadline good -cpu-used 2 -row-mt 1 \
    -pix_fmt yuv420p -c:a libopus -b:a 112k -shortest "$out/introvideo.webm"

for f in "$out/introvideo.mp4" "$out/introvideo.webm"; do
    size=$(stat -c %s "$f")
    echo "make_movie: $f ($size bytes)"
    if [ "$size" -ge 2000000 ]; then
        echo "make_movie: $f is over 2 MB" >&2
        exit 1
    fi
done
