'use strict';
// The browser build served by its game server (zanfray-server --web): with no services= option the page
// uses its own site's server once its health answers, makes its player there through the Fetch API and
// shows the server's boards; the token never reaches the console. Needs ZANFRAY_SERVER_BINARY.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { Browser, sleep } = require('./browser');

const build = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const serverBinary = process.env.ZANFRAY_SERVER_BINARY || '';

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

test('served by its game server, the page makes its player there and shows the online boards',
  { skip: !serverBinary && 'no zanfray-server named (ZANFRAY_SERVER_BINARY)', timeout: 120000 }, async () => {
    const port = await freePort();
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zanfray-online-'));
    const proc = spawn(serverBinary, ['--listen', `127.0.0.1:${port}`, '--data-dir', dir, '--web', build],
      { stdio: 'ignore' });
    const origin = `http://127.0.0.1:${port}`;
    try {
      for (let i = 0; ; i++) {
        try {
          if ((await fetch(`${origin}/v1/health`)).status === 200) break;
        } catch (e) { /* not listening yet */ }
        if (i > 200) throw new Error('zanfray-server did not answer its health check');
        await sleep(50);
      }
      const b = await Browser.launch({ width: 1600, height: 900 });
      try {
        await b.open(`${origin}/index.html?scene=FirstScene&trace=console`);
        const made = await b.event('services', (e) => e.op === 'player' && e.result === 'created', 60000);
        const player = await fetch(`${origin}/v1/players/${made.player}`);
        assert.equal(player.status, 200, 'the player exists on the server');

        await b.touchEmulation();
        await b.tapObject('openLeaderAchivPanel');
        await b.tapObject('showleaderboard');
        await b.event('services', (e) => e.op === 'online', 20000);
        await b.place('boardAround');
        await b.place('onlineEmpty');
        assert.ok(!b.console.some((c) => /Bearer|token/i.test(c.text)), 'no token on the console');
      } finally {
        await b.close();
      }
    } finally {
      proc.kill();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
