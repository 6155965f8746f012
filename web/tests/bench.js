'use strict';
// Figures of the browser build (not a test: nothing here passes or fails):
//   node web/tests/bench.js [BUILD_WEB_DIR]
// download size, time to the first frame and to the main menu (unthrottled, and on a phone-like profile:
// the processor slowed four times and a 1.5 MB/s link), script time per frame during a fight (unthrottled
// and slowed four times), and the wasm memory at the end of a long autoplayed match (it only grows).
const fs = require('fs');
const path = require('path');
const { Browser, sleep } = require('./browser');
const { start } = require('../server');

const build = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const W = 2400, H = 1080;
const menuScene = process.env.ZANFRAY_MENU_SCENE || 'FirstScene';

async function profile(b, slow) {
  await b.client.Network.setCacheDisabled({ cacheDisabled: true });
  if (slow) {
    await b.client.Emulation.setCPUThrottlingRate({ rate: 4 });
    await b.client.Network.emulateNetworkConditions({ offline: false, latency: 60, downloadThroughput: 1.5e6,
                                                      uploadThroughput: 0.75e6 });
  }
}

async function startUp(base, slow) {
  const b = await Browser.launch({ width: W, height: H });
  try {
    await profile(b, slow);
    const t0 = Date.now();
    await b.client.Page.navigate({ url: `${base}?trace=console` });
    await b.until('the first frame', () => b.eval('typeof zanfray !== "undefined" && zanfray.firstFrameAt > 0'), 120000);
    const firstFrame = await b.eval('zanfray.firstFrameAt');
    await b.until(`the ${menuScene} scene`, () => b.trace.some((e) => e.ev === 'scene' && e.name === menuScene), 120000);
    const menu = await b.eval('performance.now()');
    // The start-up movie holds the menu back by its own length, whatever the download and the machine.
    const movie = b.trace.filter((e) => e.ev === 'movie');
    const movieSeconds = movie.length === 2 ? +(movie[1].t - movie[0].t).toFixed(2) : 0;
    return { firstFrameMs: Math.round(firstFrame), menuMs: Math.round(menu), movieSeconds,
             menuLessMovieMs: Math.round(menu - movieSeconds * 1000), wallMs: Date.now() - t0,
             scenes: b.trace.filter((e) => e.ev === 'scene').map((e) => e.name) };
  } finally {
    await b.close();
  }
}

async function fight(base, rate, seconds) {
  const b = await Browser.launch({ width: W, height: H });
  try {
    await b.open(`${base}?scene=GameScene&seed=7&autoplay`);
    await b.until('the first frame', () => b.eval('zanfray.firstFrameAt > 0'), 60000);
    await b.client.Performance.enable();
    if (rate > 1) await b.client.Emulation.setCPUThrottlingRate({ rate });
    await sleep(2000);
    await b.eval('window.benchFrames = 0; (function f() { benchFrames++; requestAnimationFrame(f); })(); 0');
    const metric = async () => Object.fromEntries((await b.client.Performance.getMetrics()).metrics.map((m) => [m.name, m.value]));
    const m0 = await metric();
    await sleep(seconds * 1000);
    const m1 = await metric();
    const frames = await b.eval('benchFrames');
    const memory = await b.eval('Module.HEAP8.buffer.byteLength');
    return {
      frames, seconds,
      scriptMsPerFrame: +(((m1.ScriptDuration - m0.ScriptDuration) * 1000) / Math.max(1, frames)).toFixed(2),
      taskMsPerFrame: +(((m1.TaskDuration - m0.TaskDuration) * 1000) / Math.max(1, frames)).toFixed(2),
      wasmMemoryMB: +(memory / 1048576).toFixed(1),
    };
  } finally {
    await b.close();
  }
}

(async () => {
  const server = await start(build, 0, '127.0.0.1');
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  try {
    const size = JSON.parse(fs.readFileSync(path.join(build, 'download-size.json'), 'utf8'));
    // ZANFRAY_BENCH_PARTS (comma-separated names below) measures only those, e.g. "fightUnthrottled,fightSlowed4x".
    const parts = {
      download: async () => ({ brotliMB: +(size.brotli / 1e6).toFixed(2), gzipMB: +(size.gzip / 1e6).toFixed(2),
                               rawMB: +(size.raw / 1e6).toFixed(2), movie: size.movie }),
      startUnthrottled: () => startUp(base, false),
      startPhoneLike: () => startUp(base, true),
      fightUnthrottled: () => fight(base, 1, 8),
      fightSlowed4x: () => fight(base, 4, 8),
      longMatch: () => fight(base, 1, Number(process.env.ZANFRAY_BENCH_MATCH_SECONDS || 30)),
    };
    const wanted = process.env.ZANFRAY_BENCH_PARTS ? process.env.ZANFRAY_BENCH_PARTS.split(',') : Object.keys(parts);
    const out = {};
    for (const name of wanted) {
      if (!parts[name]) throw new Error(`no benchmark part named ${name}`);
      out[name] = await parts[name]();
    }
    console.log(JSON.stringify(out, null, 2));
  } finally {
    server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
