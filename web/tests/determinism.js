'use strict';
// The browser build computes what the desktop build computes, to the bit (headless Chromium through its
// DevTools protocol):
//   node web/tests/determinism.js BUILD_WEB_DIR [DESKTOP_BINARY]
// The deterministic math against the pinned table the desktop's unit test reads.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { Browser } = require('./browser');
const { start } = require('../server');

const root = path.join(__dirname, '..', '..');
const build = path.resolve(process.argv[2] || path.join(root, 'build-web'));
let server, base;

test.before(async () => {
  if (!fs.existsSync(path.join(build, 'index.html'))) throw new Error(`no web build in ${build} (./run.sh web builds it)`);
  server = await start(build, 0, '127.0.0.1');
  base = `http://127.0.0.1:${server.address().port}/index.html`;
});
test.after(() => server?.close());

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
