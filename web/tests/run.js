'use strict';
// The browser build in a real browser (headless Chromium through its DevTools protocol):
//   node web/tests/run.js BUILD_WEB_DIR [DESKTOP_BINARY]
// A fight by touch with two fingers, the store across a reload and a browser restart, sound after the
// first tap, the store address in a tab of its own and a hidden tab standing still, a notched phone's safe
// area, the turn hint pausing a fight, the bytes a first and a second visit move, the offline copy and
// movie, the movie screen coming before the packed files, the start-up movie playing before the game's code,
// and the fight's picture against the desktop's.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, sleep } = require('./browser');
const { start } = require('../server');
const png = require('./png');

const build = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const desktop = process.argv[3] || '';
const W = 2400, H = 1080;
let server, base;

// Scripts the page fetches from its own site, as a player's address would name them.
function serveScript(name, text) {
  fs.mkdirSync(path.join(build, 'test-scripts'), { recursive: true });
  fs.writeFileSync(path.join(build, 'test-scripts', name), text);
  return `test-scripts/${name}`;
}

async function inGame(b, ms = 40000) {
  await b.until('the game to draw its first frame', () => b.eval('zanfray.firstFrameAt > 0'), ms);
}

test.before(async () => {
  if (!fs.existsSync(path.join(build, 'index.html'))) throw new Error(`no web build in ${build} (./run.sh web builds it)`);
  server = await start(build, 0, '127.0.0.1');
  base = `http://127.0.0.1:${server.address().port}/index.html`;
});
test.after(() => {
  server?.close();
  fs.rmSync(path.join(build, 'test-scripts'), { recursive: true, force: true });
});

test('a fresh profile fights by touch: the stick held by one finger while another taps attack', { timeout: 120000 }, async () => {
  const b = await Browser.launch({ width: W, height: H });
  try {
    await b.open(`${base}?scene=GameScene&seed=7&trace=console`);
    await inGame(b);
    await b.event('match', (e) => e.phase === 'start', 20000);
    await b.touchEmulation();
    // The controls stand where the stored layout (here the default for the screen's shape) puts them.
    const stick = await b.place('JoyStick');
    const attack = await b.place('FistAttackBtn');
    const held = { x: stick.x + stick.w * 0.37, y: stick.y, id: 1 };
    await b.touch('touchStart', [{ ...stick, id: 1 }]);
    await sleep(80);
    await b.touch('touchMove', [held]);
    await sleep(1500);
    for (let i = 0; i < 8; i++) {
      await b.touch('touchStart', [held, { ...attack, id: 2 }]);
      await sleep(90);
      await b.touch('touchEnd', [{ ...attack, id: 2 }]);  // the second finger lifts, the first stays
      await sleep(260);
    }
    await b.touch('touchEnd', [held]);
    await sleep(500);

    const inputs = b.trace.filter((e) => e.ev === 'input');
    const stickPress = inputs.find((e) => e.kind === 'press' && e.target === 'JoyStick');
    assert.ok(stickPress, `no touch reached the joystick; input events: ${JSON.stringify(inputs.slice(0, 6))}`);
    const attackPresses = inputs.filter((e) => e.kind === 'press' && e.target === 'FistAttackBtn');
    assert.ok(attackPresses.length >= 6, `only ${attackPresses.length} of 8 taps reached the attack button`);
    assert.notEqual(attackPresses[0].pointer, stickPress.pointer, 'the attack was not a finger of its own');
    const stickRelease = inputs.find((e) => e.kind === 'release' && e.target === 'JoyStick');
    assert.ok(!stickRelease || stickRelease.t >= attackPresses[attackPresses.length - 1].t,
      'the joystick was let go while the attack finger tapped');
    assert.ok(!b.trace.some((e) => e.ev === 'input' && e.pointer === 0), 'a touch was also delivered as the mouse');
    // The attack button throws a punch or a kick (by chance) in the frame of the press, once the fighter
    // stands; both fighters may carry the same name, so a blow counts only in step with a press.
    const blows = b.trace.filter((e) => e.ev === 'trigger' && (e.name === 'FistAttack' || e.name === 'LegKick') &&
      attackPresses.some((p) => e.f >= p.f && e.f <= p.f + 2));
    assert.ok(blows.length >= 3, `the taps threw ${blows.length} punches or kicks`);
    const hits = b.trace.filter((e) => e.ev === 'hit');
    assert.ok(hits.length >= 1, 'after walking in and punching, no blow landed');
  } finally {
    await b.close();
  }
});

test('sound is running after the first tap ends, not before', { timeout: 60000 }, async () => {
  const b = await Browser.launch({ width: W, height: H });
  try {
    await b.open(`${base}?scene=GameScene&seed=7`);
    await inGame(b);
    const state = () => b.eval('(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : "none"');
    assert.equal(await state(), 'suspended', 'sound must wait for a gesture (the browser refuses it before)');
    await b.touchEmulation();
    await b.touch('touchStart', [{ x: W / 2, y: H / 2, id: 1 }]);
    await sleep(200);
    assert.notEqual(await state(), 'running', 'a touchstart alone does not count as a gesture in Chromium');
    await b.touch('touchEnd', [{ x: W / 2, y: H / 2, id: 1 }]);
    await b.until('the AudioContext to run after touchend', async () => (await state()) === 'running', 5000);
  } finally {
    await b.close();
  }
});

test('the store survives a reload and a second browser start on the same profile', { timeout: 150000 }, async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zanfray-profile-'));
  // Every key of the store's files (the database and its write-ahead log) as the page sees them.
  const storedText = `(() => { let s = ''; for (const f of ['settings.db', 'settings.db-wal']) {
      try { s += new TextDecoder('latin1').decode(FS.readFile('/data/' + f)); } catch (e) {} } return s; })()`;
  const menu = `${base}?scene=FirstScene&trace=console`;
  // As a player: the menu's Settings, then a tap on the sound switch; the switch's write is what comes back.
  const switchSound = async (b) => {
    await b.touchEmulation();
    await b.tapObject('SettingsBtn');
    await b.event('scene', (e) => e.name === 'Settings', 20000);
    const before = b.trace.length;
    await b.tapObject('volumebtn');
    return b.until('the sound switch to be stored',
      () => b.trace.slice(before).find((e) => e.ev === 'store' && e.key === 'SoundOFFON'), 20000);
  };
  try {
    let written;
    let b = await Browser.launch({ profile, width: W, height: H });
    try {
      await b.open(menu);
      await inGame(b);
      written = await switchSound(b);
      await sleep(1500);  // the copy to the browser's storage follows the commit
      await b.open(menu);
      await inGame(b);
      const text = await b.eval(storedText);
      assert.ok(text.includes(written.key) && text.includes(written.value),
        `after a reload the store lost ${written.key}=${written.value}`);
    } finally {
      await b.close();
    }
    b = await Browser.launch({ profile, width: W, height: H });
    try {
      await b.open(menu);
      await inGame(b);
      const text = await b.eval(storedText);
      assert.ok(text.includes(written.key) && text.includes(written.value),
        `after the browser restarted the store lost ${written.key}=${written.value}`);
      // The game itself read it back: the switch turns the other way now.
      const again = await switchSound(b);
      assert.notEqual(again.value, written.value, `the sound switch did not start from the stored "${written.value}"`);
      const problems = b.console.filter((c) => /saved progress could not be read|could not save settings/.test(c.text));
      assert.deepEqual(problems, [], 'the store reported a problem');
    } finally {
      await b.close();
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('the store address opens a tab of its own; the game stands still while its tab is hidden', { timeout: 90000 }, async () => {
  const b = await Browser.launch({ width: W, height: H });
  try {
    const { Target } = b.client;
    await Target.setDiscoverTargets({ discover: true });
    const opened = [];
    Target.targetCreated(({ targetInfo }) => { if (targetInfo.type === 'page') opened.push(targetInfo.targetId); });
    await b.open(`${base}?scene=FirstScene&trace=console`);
    await inGame(b);
    const [game] = (await Target.getTargets()).targetInfos.filter((t) => t.type === 'page' && !opened.includes(t.targetId));
    // The way a player goes (the first tap of a page also asks for the full screen, which uses up that tap's
    // right to open a tab).
    await b.touchEmulation();
    await b.tapObject('AboutUsBtn');
    await b.event('scene', (e) => e.name === 'AboutUs', 20000);
    await b.tapObject('rateButton');
    await b.event('url', () => true, 10000);
    // The new tab is in front now: a browser names the address it was asked for, even where it cannot load.
    const store = await b.until('a new tab for the store', async () => (await Target.getTargets()).targetInfos
      .find((t) => opened.includes(t.targetId) && /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/.test(t.url)), 10000);
    await b.until('the game\'s tab to be hidden', () => b.eval('document.hidden'), 10000);
    const audio = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
    const still = await b.eval('zanfray.gameTime()');
    await sleep(1500);
    assert.equal(await b.eval('zanfray.gameTime()'), still, 'the game ran on in a hidden tab');
    assert.notEqual(await b.eval(audio), 'running', 'the sound played on in a hidden tab');
    await Target.closeTarget({ targetId: store.targetId });
    await Target.activateTarget({ targetId: game.targetId });
    await b.until('the game\'s tab to be shown again', async () => !(await b.eval('document.hidden')), 10000);
    await b.until('the game to go on', async () => (await b.eval('zanfray.gameTime()')) > still, 10000);
    const afterReturn = await b.eval('zanfray.gameTime()');
    assert.ok(afterReturn - still < 1, `the time away counted as game time (${(afterReturn - still).toFixed(2)} s)`);
    assert.equal(b.trace.filter((e) => e.ev === 'scene').pop().name, 'AboutUs', 'the game left the about screen');
  } finally {
    await b.close();
  }
});

// A phone's notch on the left, the curve of its rounded corners on the right and its home bar (CSS px).
const INSETS = { left: 48, top: 0, right: 36, bottom: 20 };

test('on a phone with a notch and rounded corners every screen keeps its controls inside the safe area', { timeout: 150000 }, async () => {
  const b = await Browser.launch({ width: 914, height: 411 });
  const shots = process.env.ZANFRAY_SHOT_DIR;
  try {
    await b.phone({ insets: INSETS });
    const screens = [
      ['FirstScene', ['ArcadeBtn', 'SettingsBtn', 'RecordsBtn', 'japaneseF', 'usaF']],
      ['ChooseACharacter', ['backBtn', 'nextBtn', 'ActivateFighter0']],
      ['ArcadeScene', ['MenuBtn', 'playbtn', 'ResetBtn']],
      ['GameScene', ['playerPic', 'aiPic', 'timer', 'pauseplaybtn', 'JoyStick', 'FistAttackBtn', 'BlockOn']],
      ['ControlsLayout', ['JoyStick', 'BlockOn', 'SmallerBtn', 'BiggerBtn', 'BackToSettings']],
    ];
    for (const [scene, names] of screens) {
      await b.open(`${base}?scene=${scene}&seed=7`);
      await inGame(b);
      await b.until('the page to pass the safe area', () => b.eval('zanfray.place("' + names[0] + '")'), 20000);
      await sleep(700);  // the page passes the insets within half a second of a change
      if (shots) await b.screenshot(path.join(shots, `phone-${scene}.png`));
      for (const name of names) {
        const p = await b.place(name);
        const box = { left: p.x - p.w / 2, top: p.y - p.h / 2, right: p.x + p.w / 2, bottom: p.y + p.h / 2 };
        const where = `${scene} ${name} at ${JSON.stringify(box)}`;
        assert.ok(box.left >= INSETS.left - 0.5 && box.right <= 914 - INSETS.right + 0.5, `${where} is under the notch or a corner`);
        assert.ok(box.top >= INSETS.top - 0.5 && box.bottom <= 411 - INSETS.bottom + 0.5, `${where} is under the home bar`);
        if (!['playerPic', 'aiPic', 'timer'].includes(name)) {
          assert.ok(p.w >= 48 && p.h >= 48, `${where} is smaller than a fingertip (48 CSS px)`);
        }
      }
    }
  } finally {
    await b.close();
  }
});

test('turning the phone upright or hiding the tab in a fight pauses it; no fight time passes', { timeout: 120000 }, async () => {
  const b = await Browser.launch({ width: 914, height: 411 });
  try {
    await b.phone();
    await b.open(`${base}?scene=GameScene&seed=7&trace=console`);
    await inGame(b);
    await b.event('match', (e) => e.phase === 'start', 20000);
    const clock = () => b.eval('zanfray.text("timer")');
    await b.until('the fight clock to run', async () => (await clock()) !== '0:0.00', 20000);
    assert.equal(await b.eval('zanfray.place("pausetext")'), null, 'the fight started paused');
    await b.phone({ upright: true });
    await b.until('the turn hint', () => b.eval('getComputedStyle(document.getElementById("turn")).display !== "none"'), 5000);
    await b.until('the fight to pause', () => b.eval('zanfray.place("pausetext")'), 5000);
    const held = await clock();
    await sleep(3000);
    assert.equal(await clock(), held, 'the fight clock ran behind the turn hint');
    await b.phone();
    await sleep(1500);
    assert.equal(await clock(), held, 'turned back, the fight went on before the player resumed it');
    assert.ok(await b.eval('zanfray.place("pausetext")'), 'turned back, the pause panel is gone');
    await b.tapObject('pauseplaybtn');
    await b.until('the fight to go on', async () => (await clock()) !== held, 5000);

    // A hidden tab likewise: back in it, the fight waits paused where it was.
    const { Target } = b.client;
    const [game] = (await Target.getTargets()).targetInfos.filter((t) => t.type === 'page');
    const other = await Target.createTarget({ url: 'about:blank' });
    await b.until('the game\'s tab to be hidden', () => b.eval('document.hidden'), 10000);
    const away = await clock();
    await sleep(1500);
    await Target.closeTarget({ targetId: other.targetId });
    await Target.activateTarget({ targetId: game.targetId });
    await b.until('the game\'s tab to be shown again', async () => !(await b.eval('document.hidden')), 10000);
    await b.until('the fight to show its pause panel', () => b.eval('zanfray.place("pausetext")'), 5000);
    await sleep(1000);
    const back = await clock();
    assert.equal(back, away, 'the fight clock ran while its tab was hidden or after it came back');
  } finally {
    await b.close();
  }
});

test('with the network cut, the offline copy still serves the game', { timeout: 90000 }, async () => {
  const b = await Browser.launch({ width: W, height: H });
  try {
    const url = `${base}?scene=GameScene&seed=7&trace=console`;
    await b.open(url);
    await inGame(b);
    await b.until('the service worker to control the page and hold every file', () => b.eval(`(async () => {
        if (!navigator.serviceWorker.controller) return false;
        const keys = await caches.keys();
        const mine = keys.find((k) => k.startsWith('zanfray-'));
        return mine ? (await (await caches.open(mine)).keys()).length >= 6 : false; })()`), 30000);
    await b.client.Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await b.open(url);
    await inGame(b);
    await b.event('scene', (e) => e.name === 'GameScene', 20000);
    assert.equal(await b.eval('navigator.onLine'), false, 'the network was not cut');
  } finally {
    await b.close();
  }
});

test('a first visit moves each file over the network once, a second one none, and the movie and the menu play offline', { timeout: 150000 }, async (t) => {
  const b = await Browser.launch({ width: W, height: H });
  try {
    const meter = await b.meterNetwork();
    const sizes = JSON.parse(fs.readFileSync(path.join(build, 'download-size.json'), 'utf8'));
    const movie = () => b.eval(`(() => { const v = document.getElementById('movie');
      return { state: Module.zanfrayMovie.state(), at: v.currentTime, file: v.currentSrc.split('/').pop() }; })()`);
    const moviePlays = async (what) => {
      const seen = await b.until(`the movie to play (${what})`, async () => {
        const m = await movie();
        return m.state === 3 || m.at > 0.3 ? m : null;
      }, 30000);
      assert.notEqual(seen.state, 3, `the movie failed (${what})`);
      return seen.file;
    };
    // The first visit: the start-up movie, then the page asks its worker to keep everything.
    await b.open(base);
    const file = await moviePlays('first visit');
    await b.until('the worker to keep every file and the movie', () => b.eval(`(async () => {
        const mine = (await caches.keys()).find((k) => k.startsWith('zanfray-'));
        if (!mine) return false;
        const kept = (await (await caches.open(mine)).keys()).map((r) => new URL(r.url).pathname);
        return ['/index.html', '/index.js', '/index.wasm', '/index.data', '/${file}'].every((f) => kept.includes(f)); })()`), 60000);
    await sleep(500);
    const first = meter.byPath();
    const once = { ...Object.fromEntries(Object.entries(sizes.files).map(([n, f]) => ['/' + n, f.brotli])), ...Object.fromEntries(
      Object.entries(sizes.movie).map(([n, bytes]) => ['/' + n, bytes])) };
    once['/index.html'] = once['/index.html'] || 0;
    for (const [at, bytes] of Object.entries(first)) {
      const expected = once[at] ?? 0;
      // Each further request of a file the browser holds is a 304: headers only.
      assert.ok(bytes <= expected * 1.01 + 3 * 1024, `${at} crossed the network ${bytes} bytes on the first visit (${expected} once)`);
    }
    const total = Object.values(first).reduce((a, n) => a + n, 0);
    assert.ok(total <= sizes.brotli + sizes.movie[file] + 40 * 1024,
      `the first visit moved ${total} bytes; the build with its movie is ${sizes.brotli + sizes.movie[file]}`);
    t.diagnostic(`first visit: ${total} bytes over the network (build ${sizes.brotli} + movie ${sizes.movie[file]})`);

    // The second visit: the worker answers; only its own update check goes out.
    meter.reset();
    await b.open(base);
    await moviePlays('second visit');
    await inGame(b);
    await sleep(1000);
    assert.ok(meter.total() < 4 * 1024, `the second visit moved ${meter.total()} bytes: ${JSON.stringify(meter.byPath())}`);
    t.diagnostic(`second visit: ${meter.total()} bytes over the network`);

    // Offline: the movie still plays, from the worker's copy.
    await b.client.Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await b.open(base);
    await moviePlays('offline');
    assert.equal(await b.eval('navigator.onLine'), false, 'the network was not cut');
    // The packed files that follow the movie's first frame come from the offline copy too: skipped, the
    // movie gives way to the menu.
    for (const type of ['keyDown', 'keyUp']) {
      await b.client.Input.dispatchKeyEvent({ type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    }
    await b.until('the menu, offline', () => b.eval('zanfray.place("SettingsBtn")'), 30000);
  } finally {
    await b.close();
  }
});

test('a plain start draws the movie screen before the packed files arrive; a player who skips to the menu early sees the loading notice, then the menu', { timeout: 120000 }, async () => {
  // The packed files are held back at the server until released, as on a slow link.
  let asked = false, release;
  const released = new Promise((r) => { release = r; });
  const slow = await start(build, 0, '127.0.0.1', (req, res, next) => {
    if (new URL(req.url, 'http://page').pathname !== '/index.data') return next();
    asked = true;
    released.then(next);
  });
  const b = await Browser.launch({ width: W, height: H });
  try {
    await b.open(`http://127.0.0.1:${slow.address().port}/index.html?trace=console`);
    await inGame(b);
    await b.until('the page to ask for its packed files after the first frame', () => asked, 20000);
    assert.deepEqual(b.trace.filter((e) => e.ev === 'scene').map((e) => e.name), ['Startup']);
    const notice = () => b.eval(`({ waiting: zanfray.waitingForFiles,
      shown: getComputedStyle(document.getElementById('loading')).display !== 'none',
      text: document.getElementById('loading-status').textContent })`);
    assert.equal((await notice()).shown, false, 'the loading notice covers the movie screen');
    // Escape skips the movie; the menu needs the fonts, which are still coming.
    for (const type of ['keyDown', 'keyUp']) {
      await b.client.Input.dispatchKeyEvent({ type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    }
    await b.event('movie', (e) => e.phase === 'end', 20000);
    await b.until('the loading notice', async () => (await notice()).shown, 10000);
    assert.deepEqual(await notice(), { waiting: true, shown: true, text: 'Loading the fighters\u2026' });
    await sleep(1000);
    assert.ok(!b.trace.some((e) => e.ev === 'scene' && e.name === 'FirstScene'), 'the menu was built before its files came');
    release();
    await b.event('scene', (e) => e.name === 'FirstScene', 20000);
    await b.place('SettingsBtn');
    assert.deepEqual(await notice(), { waiting: false, shown: false, text: '' });
    assert.ok(!b.console.some((c) => /font .* not found|cannot open font/.test(c.text)),
      `the menu's text lost its font:\n${b.lastConsole()}`);
  } finally {
    release();
    await b.close();
    slow.close();
  }
});

for (const { movieOverFirst } of [{ movieOverFirst: false }, { movieOverFirst: true }]) {
  const what = movieOverFirst
    ? 'a start-up movie over before the game\'s code has come gives way to the loading notice, then the menu'
    : 'a plain start plays the start-up movie while the game\'s code is still coming, and the game carries it on';
  test(what, { timeout: 120000 }, async () => {
    // The game's code is held back at the server until released, as on a slow link.
    let release;
    const released = new Promise((r) => { release = r; });
    const slow = await start(build, 0, '127.0.0.1', (req, res, next) => {
      if (new URL(req.url, 'http://page').pathname !== '/index.wasm') return next();
      released.then(next);
    });
    const b = await Browser.launch({ width: W, height: H });
    try {
      await b.open(`http://127.0.0.1:${slow.address().port}/index.html?trace=console`);
      const look = () => b.eval(`(() => { const v = document.getElementById('movie');
        return { state: Module.zanfrayMovie.state(), at: v.currentTime, src: v.currentSrc, duration: v.duration,
                 shownAt: zanfray.firstShownAt, gameFrameAt: zanfray.firstFrameAt,
                 notice: getComputedStyle(document.getElementById('loading')).display !== 'none' }; })()`);
      const early = await b.until('the movie to play before the game runs', async () => {
        const m = await look();
        return m.at > 0.3 ? m : null;
      }, 30000);
      assert.equal(early.state, 1);
      assert.ok(early.shownAt > 0, 'the movie\'s first picture was not counted as shown');
      assert.equal(early.gameFrameAt, 0, 'the game ran although its code was held back');
      assert.equal(early.notice, false, 'the loading notice covers the movie');
      if (movieOverFirst) {
        await b.eval(`(() => { const v = document.getElementById('movie'); v.currentTime = v.duration - 0.05; })()`);
        const over = await b.until('the movie to end', async () => {
          const m = await look();
          return m.state === 2 ? m : null;
        }, 20000);
        assert.equal(over.notice, true, 'no loading notice once the movie was over and the game not yet there');
      }
      const before = await look();
      // A movie started again loads its file again.
      await b.eval(`(() => { window.movieLoads = 0;
        document.getElementById('movie').addEventListener('loadstart', () => { window.movieLoads++; }); })()`);
      release();
      await inGame(b);
      await b.event('movie', (e) => e.phase === 'start', 20000);
      if (movieOverFirst) {
        await b.event('movie', (e) => e.phase === 'end', 20000);
        await b.event('scene', (e) => e.name === 'FirstScene', 30000);
        await b.place('SettingsBtn');
      } else {
        await sleep(500);
        const on = await look();
        assert.equal(on.state, 1, 'the movie stopped when the game took it over');
        assert.equal(on.src, before.src);
        assert.equal(await b.eval('window.movieLoads'), 0, 'the game started the movie again');
        assert.ok(on.at > before.at, `the movie went back (at ${on.at} s, ${before.at} s before the game came)`);
        assert.ok(!b.trace.some((e) => e.ev === 'movie' && e.phase === 'end'), 'the movie ended when the game came');
      }
    } finally {
      release();
      await b.close();
      slow.close();
    }
  });
}

test('the fight looks as on the desktop (same seed and script, compared at a reduced size)', { timeout: 120000 }, async (t) => {
  if (!desktop || !fs.existsSync(desktop)) {
    t.skip(`no desktop binary given (${desktop || 'none'})`);
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zanfray-compare-'));
  // One second into the fight, the game's own picture of the frame; the browser's run then goes on.
  const script = (shot) => `wait 1\nscreenshot ${shot}\nwait 60\n`;
  fs.writeFileSync(path.join(dir, 'script.txt'), script(path.join(dir, 'desktop.png')));
  await new Promise((resolve, reject) => execFile(desktop, ['--headless', '--window', `${W}x${H}`, '--data-dir',
    path.join(dir, 'data'), '--scene', 'GameScene', '--seed', '7', '--script', path.join(dir, 'script.txt'),
    '--quit-after', '1.2'], { timeout: 60000 },
  (err, stdout, stderr) => (err ? reject(new Error(`desktop run failed: ${err.message}\n${stderr}`)) : resolve())));
  const b = await Browser.launch({ width: W, height: H });
  let frame, page;
  try {
    await b.open(`${base}?scene=GameScene&seed=7&script=${serveScript('compare.txt', script('/run/shot.png'))}`);
    await inGame(b);
    await b.until('the script\'s screenshot', () => b.eval("FS.analyzePath('/run/shot.png').exists"), 30000);
    page = await b.screenshot(path.join(dir, 'page.png'));
    frame = Buffer.from(await b.eval(`(() => { const d = FS.readFile('/run/shot.png'); let s = '';
      for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
      return btoa(s); })()`), 'base64');
    fs.writeFileSync(path.join(dir, 'frame.png'), frame);
  } finally {
    await b.close();
  }
  const want = png.decode(fs.readFileSync(path.join(dir, 'desktop.png')));
  for (const [what, bytes] of [['the game\'s frame', frame], ['the page as shown', page]]) {
    const got = png.decode(bytes);
    assert.deepEqual([got.width, got.height], [want.width, want.height], `${what}: the pictures differ in size`);
    const diff = png.compare(want, got);
    assert.ok(diff.mean < 12 && diff.offShare < 0.06,
      `${what} in the browser differs from the desktop's: mean difference ${diff.mean.toFixed(1)}/255, ` +
      `${(diff.offShare * 100).toFixed(1)}% of the reduced picture far off (pictures kept in ${dir})`);
  }
  fs.rmSync(dir, { recursive: true, force: true });
});

// The page served by its own game server (skipped without ZANFRAY_SERVER_BINARY).
require('./online');
