'use strict';
// The browser build computes what the desktop build computes, to the bit (headless Chromium through its
// DevTools protocol):
//   node web/tests/determinism.js BUILD_WEB_DIR [DESKTOP_BINARY]
// The deterministic math against the pinned table the desktop's unit test reads, and whole autoplay fights
// run by both builds from the same seed and script, whose simulation traces must be the same to the bit.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./browser');
const { start } = require('../server');

const root = path.join(__dirname, '..', '..');
const build = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const desktop = process.argv[3] || '';
let server, base;

test.before(async () => {
  if (!fs.existsSync(path.join(build, 'index.html'))) throw new Error(`no web build in ${build} (./run.sh web builds it)`);
  server = await start(build, 0, '127.0.0.1');
  base = `http://127.0.0.1:${server.address().port}/index.html`;
});
test.after(() => {
  server?.close();
  fs.rmSync(path.join(build, 'test-scripts'), { recursive: true, force: true });
});

// tests/engine/DetMathCases.txt: function, argument bits, result bits or "nan".
function pinnedCases() {
  const cases = [];
  fs.readFileSync(path.join(root, 'tests', 'engine', 'DetMathCases.txt'), 'utf8').split('\n').forEach((text, i) => {
    const [fields, note = ''] = text.split('#');
    const f = fields.trim().split(/\s+/).filter(Boolean);
    if (!f.length) return;
    const binary = f[0] === 'atan2' || f[0] === 'fmod';
    cases.push({ fn: f[0], a: Number(f[1]), b: binary ? Number(f[2]) : 0, want: f[f.length - 1], line: i + 1, note: note.trim() });
  });
  return cases;
}

test('the deterministic math gives the pinned bits in the browser', { timeout: 60000 }, async () => {
  const cases = pinnedCases();
  assert.ok(cases.length > 100, `only ${cases.length} cases read`);
  const b = await Browser.launch({ width: 640, height: 360 });
  try {
    await b.open(`${base}?scene=FirstScene`);
    await b.until('the game to draw its first frame', () => b.eval('zanfray.firstFrameAt > 0'), 40000);
    const got = await b.eval(`(${JSON.stringify(cases)}).map((c) =>
      Module.ccall('zanfray_det_math', 'number', ['string', 'number', 'number'], [c.fn, c.a, c.b]) >>> 0)`);
    const isNan = (bits) => (bits & 0x7fffffff) >>> 0 > 0x7f800000;
    const wrong = cases.filter((c, i) => (c.want === 'nan' ? !isNan(got[i]) : got[i] !== Number(c.want)))
      .map((c) => `line ${c.line} ${c.fn} (${c.note}): got 0x${got[cases.indexOf(c)].toString(16).padStart(8, '0')}, pinned ${c.want}`);
    assert.deepEqual(wrong, [], 'the browser build computes other bits than the desktop');
  } finally {
    await b.close();
  }
});

// A campaign's first fight from the menu: the fighter chosen by its button, the ladder's first opponent,
// the tutorial tapped through by the bot, then the bot's fight to the match's end.
function fightScript(fighter) {
  return ['expect-scene FirstScene', 'frames 2', 'tap ArcadeBtn', 'until-scene ChooseACharacter 2', 'frames 1',
    `tap ActivateFighter${fighter}`, 'frames 1', 'tap nextBtn', 'until-scene IntroScene 2', 'frames 2',
    'tap IntroButton', 'until-scene ArcadeScene 2', 'frames 2', 'tap playbtn', 'until-scene GameScene 2',
    'until match 30', 'until match 200', 'frames 10', 'quit', ''].join('\n');
}

// What the simulation decided, in order, with frame and time: blows, hits, spawns, ends, the match's start and
// end with its time. Sound playing, store writes and log texts belong to each platform.
const kSimulation = new Set(['scene', 'arena', 'spawn', 'destroy', 'trigger', 'hit', 'match', 'input', 'vibrate']);
function simulation(lines) {
  return lines.filter((l) => l.startsWith('{"t":') && kSimulation.has(JSON.parse(l).ev));
}

function runDesktop(dir, seed, size, script) {
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  return new Promise((resolve, reject) => execFile(desktop, ['--headless', '--window', size, '--data-dir',
    path.join(dir, 'data'), '--scene', 'FirstScene', '--seed', String(seed), '--autoplay', '--script',
    path.join(dir, 'script.txt'), '--trace', path.join(dir, 'trace.jsonl')], { timeout: 60000 },
  (err, stdout, stderr) => (err ? reject(new Error(`desktop run failed: ${err.message}\n${stderr}`))
    : resolve(fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8').split('\n')))));
}

async function runBrowser(name, seed, size, script) {
  const [width, height] = size.split('x').map(Number);
  fs.mkdirSync(path.join(build, 'test-scripts'), { recursive: true });
  fs.writeFileSync(path.join(build, 'test-scripts', name), script);
  const b = await Browser.launch({ width, height });
  try {
    await b.open(`${base}?scene=FirstScene&seed=${seed}&autoplay&fixed-frames&window=${size}` +
      `&script=test-scripts/${name}&trace=console`);
    await b.event('quit', () => true, 480000);  // a fight of about a minute at the display's pace
    return b.console.map((c) => c.text);
  } finally {
    await b.close();
  }
}

test('autoplay fights run in the browser exactly as on the desktop', { timeout: 540000 }, async (t) => {
  if (!desktop || !fs.existsSync(desktop)) {
    t.skip(`no desktop binary given (${desktop || 'none'})`);
    return;
  }
  // Fighters with thrown specials and blows of every kind, at two screen shapes (the arena's walls stand
  // at the screen's edges).
  // Small pages: the browser draws every frame, and a loaded machine slows all of them.
  const fights = [{ fighter: 6, seed: 5, size: '640x360' }, { fighter: 3, seed: 11, size: '640x360' },
    { fighter: 12, seed: 23, size: '640x480' }];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zanfray-same-fight-'));
  await Promise.all(fights.map(async ({ fighter, seed, size }, i) => {
    const script = fightScript(fighter);
    const fightDir = path.join(dir, String(i));
    fs.mkdirSync(fightDir);
    const [native, page] = await Promise.all([runDesktop(fightDir, seed, size, script),
      runBrowser(`fight${i}.txt`, seed, size, script)]);
    fs.writeFileSync(path.join(fightDir, 'page.jsonl'), page.join('\n'));
    const want = simulation(native), got = simulation(page);
    const what = `fighter ${fighter}, seed ${seed}, ${size} (traces in ${fightDir})`;
    const ends = want.filter((l) => l.includes('"ev":"match"') && l.includes('"phase":"end"'));
    assert.equal(ends.length, 1, `${what}: the desktop's fight did not end once`);
    assert.ok(want.some((l) => l.includes('"ev":"hit"')), `${what}: no blow landed`);
    assert.ok(want.some((l) => /"ev":"spawn","object":"[A-Za-z]+Wep\(Clone\)"/.test(l)), `${what}: no special was thrown`);
    const at = want.findIndex((l, k) => l !== got[k]);
    if (at >= 0 || want.length !== got.length) {
      const k = at >= 0 ? at : Math.min(want.length, got.length);
      assert.fail(`${what}: the browser's fight parts from the desktop's at event ${k} of ${want.length}:\n` +
        `  desktop: ${want[k]}\n  browser: ${got[k]}`);
    }
    t.diagnostic(`fighter ${fighter}, seed ${seed}, ${size}: ${want.length} events the same, ending ${ends[0]}`);
  }));
  fs.rmSync(dir, { recursive: true, force: true });
});
