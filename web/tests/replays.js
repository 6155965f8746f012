'use strict';
// A replay gives the same fight on every build (headless Chromium through its DevTools protocol and the
// desktop binary):
//   node web/tests/replays.js BUILD_WEB_DIR DESKTOP_BINARY
// A fight recorded in the browser plays to the same end on the desktop, and a desktop one in the browser.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { Browser } = require('./browser');
const { start } = require('../server');

const root = path.join(__dirname, '..', '..');
const build = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const desktop = path.resolve(process.argv[3] || path.join(root, 'build', 'zanfray'));
let server, base, dir;

test.before(async () => {
  if (!fs.existsSync(path.join(build, 'index.html'))) throw new Error(`no web build in ${build} (./run.sh web builds it)`);
  server = await start(build, 0, '127.0.0.1');
  base = `http://127.0.0.1:${server.address().port}`;
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zanfray-replays-'));
});
test.after(() => {
  server?.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

/// Runs the desktop binary headless; its trace's events are returned with its exit code and stderr.
function desktopRun(args) {
  const trace = path.join(dir, `trace-${Date.now()}.jsonl`);
  const r = spawnSync(desktop, ['--headless', '--trace', trace, ...args], {
    encoding: 'utf8', timeout: 120000,
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', ZANFRAY_DATA_DIR: path.join(dir, 'data') },
  });
  const events = fs.existsSync(trace)
    ? fs.readFileSync(trace, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)) : [];
  return { status: r.status, stderr: r.stderr, stdout: r.stdout, events };
}

const ends = (events) => events.filter((e) => e.ev === 'match' && e.phase === 'end');
const endOf = (events) => ends(events)[0];
const result = (e) => e && { winner: e.winner, time: e.time };

test('a fight recorded in the browser plays to the same end on the desktop', { timeout: 300000 }, async () => {
  const b = await Browser.launch({ width: 960, height: 540 });
  try {
    // The bot plays a whole match in the page at the browser's own frame times.
    await b.open(`${base}/index.html?scene=GameScene&seed=5&autoplay&trace=console`);
    const end = await b.event('match', (e) => e.phase === 'end', 240000);
    const file = await b.until('the finished fight\'s replay', () => b.eval('zanfray.lastReplay()'), 10000);
    const recorded = path.join(dir, 'browser.zrp');
    fs.writeFileSync(recorded, Buffer.from(file, 'base64'));

    const r = desktopRun(['--replay', recorded]);
    assert.equal(r.status, 0, `the desktop did not end the browser's fight as recorded: ${r.stderr}`);
    assert.deepEqual(result(endOf(r.events)), result(end));
  } finally {
    await b.close();
  }
});

test('a fight recorded on the desktop plays to the same end in the browser', { timeout: 300000 }, async () => {
  // Served from the page's own site: a replay from another origin is refused.
  const name = `replay-test-${process.pid}.zrp`;
  const served = path.join(build, name);
  const rec = desktopRun(['--scene', 'GameScene', '--seed', '9', '--autoplay', '--quit-after', '240', '--replay-out', served]);
  const b = await Browser.launch({ width: 640, height: 360 });
  try {
    assert.equal(rec.status, 0, rec.stderr);
    // --replay-out keeps the last fight that finished (the bot fights again after each one).
    const end = ends(rec.events).pop();
    assert.ok(end, 'the desktop fight did not end');
    // Headless in the page: the same re-simulation the desktop's --replay and the server run.
    await b.open(`${base}/index.html?replay=${name}&headless&trace=console`);
    await b.until('the replay to end', () => b.eval('zanfray.exitCode !== null'), 120000);
    const code = await b.eval('zanfray.exitCode');
    assert.equal(code, 0, `the browser did not end the desktop's fight as recorded:\n${b.lastConsole()}`);
    assert.deepEqual(result(endOf(b.trace)), result(end));

    // An address on another site is refused, with the game's one line for a file that is no replay.
    await b.open(`${base}/index.html?replay=${encodeURIComponent('http://localhost:1/' + name)}&headless`);
    await b.until('the refusal', () => b.eval('zanfray.exitCode !== null'), 60000);
    const refused = await b.eval('zanfray.exitCode');
    assert.equal(refused, 2);
    assert.ok(b.console.some((c) => /only an address on this site/.test(c.text)), b.lastConsole());
  } finally {
    fs.rmSync(served, { force: true });
    await b.close();
  }
});
