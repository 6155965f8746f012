'use strict';
// A headless Chromium for the browser tests, driven through its DevTools protocol: a fresh (or given)
// profile, the page's console and trace lines collected, touches, throttling, screenshots.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

let CDP;
function cdpLibrary() {
  if (!CDP) {
    const where = process.env.ZANFRAY_DRIVER_MODULES;
    CDP = require(where ? path.join(where, 'chrome-remote-interface') : 'chrome-remote-interface');
  }
  return CDP;
}

/// The browser: ZANFRAY_CHROMIUM, else chromium on PATH, else /usr/bin/chromium. Never downloaded.
function chromiumPath() {
  if (process.env.ZANFRAY_CHROMIUM) return process.env.ZANFRAY_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  return '/usr/bin/chromium';
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

async function waitForFile(file, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    try {
      const text = fs.readFileSync(file, 'utf8');
      if (text.includes('\n')) return text;
    } catch (e) { /* not yet */ }
    await sleep(50);
  }
  throw new Error(`Chromium did not open its DevTools port within ${ms} ms`);
}

class Browser {
  /// Starts Chromium on a profile folder (a new empty one unless given) at the window size.
  static async launch({ profile, width = 2400, height = 1080 } = {}) {
    const own = !profile;
    const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'zanfray-chromium-'));
    try { fs.unlinkSync(path.join(dir, 'DevToolsActivePort')); } catch (e) { /* none */ }
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio', '--hide-scrollbars',
      '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
      '--autoplay-policy=document-user-activation-required',
      `--user-data-dir=${dir}`, '--remote-debugging-port=0', `--window-size=${width},${height}`, 'about:blank',
    ];
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    const proc = spawn(chromiumPath(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    proc.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
    const exited = new Promise((r) => proc.once('exit', r));
    let port;
    try {
      const text = await Promise.race([waitForFile(path.join(dir, 'DevToolsActivePort'), 20000),
        exited.then(() => { throw new Error('Chromium exited at start: ' + stderr); })]);
      port = Number(text.split('\n')[0]);
    } catch (e) {
      proc.kill('SIGKILL');
      throw e;
    }
    const b = new Browser(proc, exited, dir, own, port, width, height);
    await b.attach();
    return b;
  }

  constructor(proc, exited, dir, own, port, width, height) {
    Object.assign(this, { proc, exited, dir, own, port, width, height });
    this.console = [];
    this.trace = [];
  }

  async attach() {
    const CDPLib = cdpLibrary();
    const targets = await CDPLib.List({ port: this.port });
    const page = targets.find((t) => t.type === 'page');
    this.client = await CDPLib({ port: this.port, target: page });
    const { Page, Runtime, Network } = this.client;
    Runtime.consoleAPICalled(({ type, args }) => {
      const text = args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.console.push({ type, text });
      if (text.startsWith('{"t":')) {
        try { this.trace.push(JSON.parse(text)); } catch (e) { this.console.push({ type: 'bad-trace', text }); }
      }
    });
    Runtime.exceptionThrown(({ exceptionDetails }) => {
      this.console.push({ type: 'exception', text: exceptionDetails.exception?.description || exceptionDetails.text });
    });
    await Promise.all([Page.enable(), Runtime.enable(), Network.enable()]);
    await this.client.Emulation.setDeviceMetricsOverride({ width: this.width, height: this.height, deviceScaleFactor: 1,
                                                             mobile: false });
  }

  /// Loads the address and waits for the page's load event.
  async open(url) {
    this.console.length = 0;
    this.trace.length = 0;
    const loaded = this.client.Page.loadEventFired();
    await this.client.Page.navigate({ url });
    await loaded;
  }

  async eval(expression) {
    const r = await this.client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  /// Waits until `test()` gives a true value; fails with `what` and the page's last console lines.
  async until(what, test, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await test();
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what}\n${this.lastConsole()}`);
      await sleep(100);
    }
  }

  /// The first trace event of type `ev` matching `where`, waiting for it.
  event(ev, where = () => true, ms = 30000) {
    return this.until(`the trace event "${ev}"`, () => this.trace.find((e) => e.ev === ev && where(e)), ms);
  }

  lastConsole(n = 15) {
    return this.console.slice(-n).map((c) => `  [${c.type}] ${c.text}`).join('\n');
  }

  /// A phone held sideways (914x411 CSS px at 2.625 device pixels each, touch only) whose notch, rounded
  /// corners and home bar leave the safe area `insets` ({left, top, right, bottom} CSS px) inside; with
  /// `upright`, the same phone turned upright.
  async phone({ insets = {}, upright = false } = {}) {
    const [width, height] = upright ? [411, 914] : [914, 411];
    await this.client.Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: 2.625, mobile: true,
      screenOrientation: upright ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 } });
    await this.client.send('Emulation.setSafeAreaInsetsOverride', { insets: {
      top: insets.top || 0, left: insets.left || 0, bottom: insets.bottom || 0, right: insets.right || 0 } });
    await this.touchEmulation();
  }

  /// Counts the bytes that cross the network for the page and for its service worker (DevTools sessions of
  /// both): `meter.byPath()` maps each address's path to its bytes (headers and body as received);
  /// answers from a cache or from the worker cost nothing. `meter.reset()` starts again.
  async meterNetwork() {
    const responses = new Map();
    const meter = { bytes: new Map(), reset() { this.bytes.clear(); },
      byPath() { return Object.fromEntries(this.bytes); },
      total() { let n = 0; for (const v of this.bytes.values()) n += v; return n; } };
    this.client.on('event', ({ method, params, sessionId }) => {
      const key = (sessionId || 'page') + ':' + (params && params.requestId);
      if (method === 'Target.attachedToTarget') {
        this.client.send('Network.enable', {}, params.sessionId)
          .catch(() => {});
      } else if (method === 'Network.responseReceived') {
        responses.set(key, params.response);
      } else if (method === 'Network.loadingFinished') {
        const r = responses.get(key);
        if (!r || r.fromServiceWorker || r.fromDiskCache || r.fromPrefetchCache) return;
        const at = new URL(r.url).pathname;
        meter.bytes.set(at, (meter.bytes.get(at) || 0) + params.encodedDataLength);
      }
    });
    await this.client.Target.setAutoAttach({ autoAttach: true, waitForDebuggerOnStart: false, flatten: true,
      filter: [{ type: 'service_worker', exclude: false }, { type: 'worker', exclude: false }, { type: 'page', exclude: true }, {}] });
    return meter;
  }

  async touchEmulation() {
    await this.client.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  }

  /// One touch event with the given points [{x, y, id}] (CSS pixels): for touchStart and touchMove the
  /// points held, for touchEnd the points that lift.
  touch(type, points) {
    return this.client.Input.dispatchTouchEvent({
      type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 8, radiusY: 8, force: 1 })),
    });
  }

  async tap(x, y, id = 1) {
    await this.touch('touchStart', [{ x, y, id }]);
    await sleep(60);
    await this.touch('touchEnd', [{ x, y, id }]);
  }

  /// Where the game draws its visible UI object of that name, in CSS pixels ({x, y} the centre, {w, h} the
  /// size), waiting until it is shown.
  place(name, ms = 20000) {
    return this.until(`the game to show "${name}"`, () => this.eval(`zanfray.place(${JSON.stringify(name)})`), ms);
  }

  /// A finger's tap on the centre of the game's visible UI object of that name (touch emulation on).
  async tapObject(name, id = 1) {
    const p = await this.place(name);
    await this.tap(p.x, p.y, id);
    return p;
  }

  async screenshot(file) {
    const { data } = await this.client.Page.captureScreenshot({ format: 'png' });
    const bytes = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, bytes);
    return bytes;
  }

  async close() {
    try { await this.client?.Browser.close(); } catch (e) { /* already gone */ }
    const killer = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(killer);
    if (this.own) fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

module.exports = { Browser, chromiumPath, sleep };
