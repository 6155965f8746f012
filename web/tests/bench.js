'use strict';
// Figures of the browser build (not a test: nothing here passes or fails):
//   node web/tests/bench.js [BUILD_WEB_DIR...]
// download size, time to the first frame and to the main menu and the bytes that arrived before the first
// frame (unthrottled, and on a phone-like profile: the processor slowed four times, a 1.5 MB/s link with
// 150 ms latency, no HTTP cache), the same first frame of a blank page (web/tests/blank.html: one WebGL
// frame, from the same server under the same profile) as the floor, script time per frame during a fight
// (unthrottled and slowed four times), and the wasm memory at the end of a long autoplayed match (it only
// grows). Several builds (say this one and a baseline) are measured in turn, part by part, so their figures
// are side by side; ZANFRAY_BENCH_ROUNDS=N repeats every part N times.
const fs = require('fs');
const path = require('path');
const { Browser, sleep } = require('./browser');
const { start } = require('../server');

const build = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const W = 2400, H = 1080;
const menuScene = process.env.ZANFRAY_MENU_SCENE || 'FirstScene';

// The phone-like profile: latency is added to every request's answer, throughput in bytes per second.
const phone = { cpuRate: 4, latency: 150, downloadThroughput: 1.5e6, uploadThroughput: 0.75e6 };

// The page's link is also its service worker's: once the worker looks after the page, the files come
// through the worker's own fetches, which the page's emulated link does not slow. Each worker is held at
// its start until it has the same link.
async function profile(b, slow) {
  const link = (session) => Promise.all([
    b.client.send('Network.enable', {}, session),
    b.client.send('Network.setCacheDisabled', { cacheDisabled: true }, session),
    slow ? b.client.send('Network.emulateNetworkConditions', { offline: false, latency: phone.latency,
      downloadThroughput: phone.downloadThroughput, uploadThroughput: phone.uploadThroughput }, session) : null]);
  b.client.on('Target.attachedToTarget', ({ sessionId, targetInfo }) => {
    link(targetInfo.type === 'page' ? undefined : sessionId).catch(() => {})
      .then(() => b.client.send('Runtime.runIfWaitingForDebugger', {}, sessionId)).catch(() => {});
  });
  await b.client.Target.setAutoAttach({ autoAttach: true, waitForDebuggerOnStart: true, flatten: true,
    filter: [{ type: 'service_worker', exclude: false }, { type: 'worker', exclude: false }, { type: 'page', exclude: true }, {}] });
  await link(undefined);
  if (slow) await b.client.Emulation.setCPUThrottlingRate({ rate: phone.cpuRate });
}

// The page's first frame and what had crossed the network by then (the page and every file it fetched, as
// sent: compressed bodies), and what was still coming. Under an emulated link neither DevTools nor the
// page's resource timing counts bytes, so a body counts its Content-Length (every file goes out whole, its
// compressed copy included) and a request counts as done when DevTools tells so (wall clock, like the
// page's first frame).
async function firstFrame(b, url) {
  const requests = new Map();
  const listen = ({ method, params }) => {
    if (method === 'Network.requestWillBeSent') {
      requests.set(params.requestId, { name: params.request.url.split('?')[0].split('/').pop(), doneAt: null, bytes: 0 });
    } else if (method === 'Network.responseReceived' && requests.has(params.requestId)) {
      const h = Object.fromEntries(Object.entries(params.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
      requests.get(params.requestId).bytes = Number(h['content-length'] || 0);
    } else if (method === 'Network.loadingFinished' && requests.has(params.requestId)) {
      requests.get(params.requestId).doneAt = Date.now();
    }
  };
  b.client.on('event', listen);
  const t0 = Date.now();
  await b.client.Page.navigate({ url });
  // A page that tells when the first of the game's pictures was on the screen (firstShownAt: on a plain start
  // the start-up movie's, before the game's code has come) is measured by it; older pages and the blank page
  // by their first frame. The game's own first frame is reported beside it.
  const shownAt = 'typeof zanfray !== "undefined" && (zanfray.firstShownAt || zanfray.firstFrameAt)';
  await b.until('the first frame', () => b.eval(`(${shownAt}) > 0`), 120000);
  const at = await b.eval(shownAt);
  const frameAt = await b.eval(`performance.timeOrigin + ${at}`);
  await b.until('the game\'s first frame', () => b.eval('zanfray.firstFrameAt > 0'), 120000);
  const gameFirstFrameMs = Math.round(await b.eval('zanfray.firstFrameAt'));
  b.client.removeListener('event', listen);
  let before = 0;
  const coming = [];
  for (const r of requests.values()) {
    if (r.doneAt !== null && r.doneAt <= frameAt) before += r.bytes;
    else coming.push(r.name);
  }
  return { firstFrameMs: Math.round(at), gameFirstFrameMs, bytesBeforeFirstFrame: before, stillComing: coming, t0 };
}

// Every figure is taken on the phone the game is made for: 914x411 CSS px at 2.625 device pixels each (the
// canvas is 2400x1080), mobile, touch only.
async function onPhone() {
  const b = await Browser.launch({ width: W, height: H });
  await b.phone();
  return b;
}

async function blankPage(blank, slow) {
  const b = await onPhone();
  try {
    await profile(b, slow);
    const { t0, ...first } = await firstFrame(b, blank);
    return { ...first, wallMs: Date.now() - t0 };
  } finally {
    await b.close();
  }
}

async function startUp(base, slow) {
  const b = await onPhone();
  try {
    await profile(b, slow);
    const { t0, ...first } = await firstFrame(b, `${base}?trace=console`);
    await b.until(`the ${menuScene} scene`, () => b.trace.some((e) => e.ev === 'scene' && e.name === menuScene), 120000);
    const menu = await b.eval('performance.now()');
    // The start-up movie holds the menu back by its own length, whatever the download and the machine.
    const movie = b.trace.filter((e) => e.ev === 'movie');
    const movieSeconds = movie.length === 2 ? +(movie[1].t - movie[0].t).toFixed(2) : 0;
    return { ...first, menuMs: Math.round(menu), movieSeconds,
             menuLessMovieMs: Math.round(menu - movieSeconds * 1000), wallMs: Date.now() - t0,
             scenes: b.trace.filter((e) => e.ev === 'scene').map((e) => e.name) };
  } finally {
    await b.close();
  }
}

async function fight(base, rate, seconds) {
  const b = await onPhone();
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
  const builds = (process.argv.length > 2 ? process.argv.slice(2) : [path.join(__dirname, '..', '..', 'build-web')])
    .map((dir) => path.resolve(dir));
  const blankHtml = fs.readFileSync(path.join(__dirname, 'blank.html'));
  const floorPage = (req, res, next) => {
    if (req.method !== 'GET' || req.url.split('?')[0] !== '/blank.html') return next();
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache', 'Content-Length': blankHtml.length });
    res.end(blankHtml);
  };
  const servers = [];
  try {
    for (const dir of builds) servers.push(await start(dir, 0, '127.0.0.1', floorPage));
    const origin = (i) => `http://127.0.0.1:${servers[i].address().port}`;
    const blank = `${origin(0)}/blank.html`;
    // ZANFRAY_BENCH_PARTS (comma-separated names below) measures only those, e.g. "fightUnthrottled,fightSlowed4x".
    const parts = {
      download: (dir) => {
        const size = JSON.parse(fs.readFileSync(path.join(dir, 'download-size.json'), 'utf8'));
        return { brotliMB: +(size.brotli / 1e6).toFixed(2), gzipMB: +(size.gzip / 1e6).toFixed(2),
                 rawMB: +(size.raw / 1e6).toFixed(2), movie: size.movie };
      },
      blankUnthrottled: () => blankPage(blank, false),
      startUnthrottled: (dir, base) => startUp(base, false),
      blankPhoneLike: () => blankPage(blank, true),
      startPhoneLike: (dir, base) => startUp(base, true),
      fightUnthrottled: (dir, base) => fight(base, 1, 8),
      fightSlowed4x: (dir, base) => fight(base, 4, 8),
      longMatch: (dir, base) => fight(base, 1, Number(process.env.ZANFRAY_BENCH_MATCH_SECONDS || 30)),
    };
    const floorOf = { startUnthrottled: 'blankUnthrottled', startPhoneLike: 'blankPhoneLike' };
    const perBuild = (name) => !name.startsWith('blank');
    const wanted = process.env.ZANFRAY_BENCH_PARTS ? process.env.ZANFRAY_BENCH_PARTS.split(',') : Object.keys(parts);
    for (const name of wanted) if (!parts[name]) throw new Error(`no benchmark part named ${name}`);
    const rounds = Math.max(1, Number(process.env.ZANFRAY_BENCH_ROUNDS || 1));
    const labels = builds.map((dir, i) => (builds.length > 1 ? `${i}:${dir}` : dir));
    const runs = Object.fromEntries(wanted.map((name) => [name, perBuild(name) ? Object.fromEntries(labels.map((l) => [l, []])) : []]));
    const ratios = {};
    for (let round = 0; round < rounds; ++round) {
      const blanks = {};
      for (const name of wanted) {
        if (!perBuild(name)) {
          const r = await parts[name]();
          runs[name].push(r);
          blanks[name] = r;
          continue;
        }
        for (let i = 0; i < builds.length; ++i) {
          const r = await parts[name](builds[i], `${origin(i)}/index.html`);
          const floor = blanks[floorOf[name]];
          if (floor) {
            r.firstFrameOverBlank = +(r.firstFrameMs / floor.firstFrameMs).toFixed(2);
            ((ratios[name] ||= {})[labels[i]] ||= []).push(r.firstFrameOverBlank);
          }
          runs[name][labels[i]].push(r);
        }
      }
    }
    // One build, one round: each part's figures as they are.
    const flat = (v) => (Array.isArray(v) ? (v.length === 1 ? v[0] : v)
                                          : (Object.keys(v).length === 1 ? flat(Object.values(v)[0]) : Object.fromEntries(
                                              Object.entries(v).map(([k, x]) => [k, flat(x)]))));
    const out = Object.fromEntries(Object.entries(runs).map(([k, v]) => [k, flat(v)]));
    out.profile = { phoneLike: phone };
    if (Object.keys(ratios).length) out.firstFrameOverBlank = ratios;
    console.log(JSON.stringify(out, null, 2));
  } finally {
    for (const s of servers) s.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
