'use strict';
// Serves the built page: node web/server.js [BUILD_DIR] [PORT] (port 0 or none: a free one).
// Files go out precompressed (.br, else .gz, beside the file) with Content-Encoding when the browser
// accepts it; ranges for the movie; only files inside BUILD_DIR, on the loopback address unless HOST is set.
// Every file carries validators (ETag, Last-Modified) and is checked on each use (the names do not change
// between versions), so a file the browser holds crosses the network again only when it changed: 304.
const http = require('http');
const fs = require('fs');
const path = require('path');

const defaultRoot = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build-web'));
const port = Number(process.argv[3] || process.env.PORT || 0);
const host = process.env.HOST || '127.0.0.1';
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.mp4': 'video/mp4', '.webm': 'video/webm', '.txt': 'text/plain; charset=utf-8',
};

function send(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(text);
}

function serve(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'only GET and HEAD');
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://page').pathname);
  } catch (e) {
    return send(res, 400, 'bad address');
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + name);
  if (file !== root && !file.startsWith(root + path.sep)) return send(res, 403, 'outside the page');
  fs.stat(file, (err, stat) => {
    if (err || !stat.isFile()) return send(res, 404, 'not found: ' + name);
    const ext = path.extname(file);
    const headers = {
      'Content-Type': types[ext] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    const accepts = String(req.headers['accept-encoding'] || '');
    let body = file;
    let length = stat.size;
    for (const [enc, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp('\\b' + enc + '\\b').test(accepts)) continue;
      try {
        const s = fs.statSync(file + suffix);
        if (s.mtimeMs + 1 < stat.mtimeMs) continue;  // stale copy
        body = file + suffix;
        length = s.size;
        headers['Content-Encoding'] = enc;
        break;
      } catch (e) { /* no such copy */ }
    }
    const sent = fs.statSync(body);
    headers['ETag'] = `"${sent.size.toString(36)}-${Math.floor(sent.mtimeMs).toString(36)}${headers['Content-Encoding'] ? '-' + headers['Content-Encoding'] : ''}"`;
    headers['Last-Modified'] = new Date(Math.floor(sent.mtimeMs / 1000) * 1000).toUTCString();
    const known = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    const since = Date.parse(String(req.headers['if-modified-since'] || ''));
    if (known.includes(headers['ETag']) || (!req.headers['if-none-match'] && since >= Math.floor(sent.mtimeMs / 1000) * 1000)) {
      res.writeHead(304, { 'ETag': headers['ETag'], 'Cache-Control': headers['Cache-Control'], 'Vary': headers['Vary'],
                           'Last-Modified': headers['Last-Modified'] });
      return res.end();
    }
    const range = /^bytes=(\d*)-(\d*)$/.exec(String(req.headers.range || ''));
    if (range && !headers['Content-Encoding']) {
      const start = range[1] === '' ? Math.max(0, length - Number(range[2])) : Number(range[1]);
      const end = range[1] !== '' && range[2] !== '' ? Math.min(Number(range[2]), length - 1) : length - 1;
      if (start > end || start >= length) {
        res.writeHead(416, { 'Content-Range': `bytes */${length}` });
        return res.end();
      }
      headers['Content-Range'] = `bytes ${start}-${end}/${length}`;
      headers['Accept-Ranges'] = 'bytes';
      headers['Content-Length'] = end - start + 1;
      res.writeHead(206, headers);
      if (req.method === 'HEAD') return res.end();
      return fs.createReadStream(body, { start, end }).pipe(res);
    }
    headers['Content-Length'] = length;
    if (!headers['Content-Encoding']) headers['Accept-Ranges'] = 'bytes';
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(body).pipe(res);
  });
}

/// Starts serving `dir`; resolves with the listening server. `first(req, res, next)`, when given, sees every
/// request first and answers it itself or calls next() (the benchmarks' blank page beside the game, a test
/// holding a file back).
function start(dir, listenPort, listenHost, first) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const next = () => serve(root, req, res);
    if (first) first(req, res, next);
    else next();
  });
  return new Promise((resolve) => server.listen(listenPort, listenHost, () => resolve(server)));
}

module.exports = { start };

if (require.main === module) {
  if (!fs.existsSync(path.join(defaultRoot, 'index.html'))) {
    console.error(`server: ${defaultRoot}/index.html is missing; build it first (./run.sh web)`);
    process.exit(1);
  }
  start(defaultRoot, port, host).then((server) => {
    const a = server.address();
    console.log(`Zanfray is served at http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${a.port}/index.html  (Ctrl-C stops)`);
  });
}
