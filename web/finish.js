'use strict';
// Finishes the page after the link: node web/finish.js SOURCE_DIR BUILD_DIR
// Packs assets/ (but the movie) into index.data, copies the manifest, icons and movie beside index.html,
// writes the real download sizes (its progress bar) and the packed files' list into the page and the file
// list and version into the service worker, and precompresses the text and
// binary files (gzip and brotli) for web/server.js. Writes download-size.json with the totals.
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const crypto = require('crypto');

const [source, build] = process.argv.slice(2);
if (!source || !build) {
  console.error('usage: node web/finish.js SOURCE_DIR BUILD_DIR');
  process.exit(2);
}
const out = (name) => path.join(build, name);

function copyIfChanged(from, to) {
  if (!fs.existsSync(from)) return false;
  const a = fs.statSync(from);
  if (fs.existsSync(to)) {
    const b = fs.statSync(to);
    if (b.size === a.size && b.mtimeMs >= a.mtimeMs) return true;
  }
  fs.copyFileSync(from, to);
  return true;
}

for (const name of ['manifest.webmanifest', 'icon-192.png', 'icon-512.png']) {
  if (!copyIfChanged(path.join(source, 'web', 'page', name), out(name))) console.warn(`finish: web/page/${name} is missing`);
}
const movies = [];
for (const name of ['introvideo.mp4', 'introvideo.webm']) {
  if (copyIfChanged(path.join(source, 'assets', name), out(name))) movies.push(name);
  else if (fs.existsSync(out(name))) fs.unlinkSync(out(name));
}

// The packed files: every file under assets/ but the movie (served beside the page), one after another in
// index.data, their names and sizes written into the page, which puts them into the game's file system
// under /assets. Remade only when a file changed.
function listAssets(dir, prefix = '') {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const rel = prefix + entry.name;
    if (entry.isDirectory()) found.push(...listAssets(path.join(dir, entry.name), rel + '/'));
    else if (entry.isFile() && !entry.name.startsWith('introvideo')) found.push(rel);
  }
  return found;
}
const assetDir = path.join(source, 'assets');
const assets = listAssets(assetDir).map((rel) => [rel, fs.statSync(path.join(assetDir, rel)).size]);
{
  const newest = Math.max(0, ...assets.map(([rel]) => fs.statSync(path.join(assetDir, rel)).mtimeMs));
  const listFile = out('index.data.list');
  const list = JSON.stringify(assets);
  const fresh = fs.existsSync(out('index.data')) && fs.existsSync(listFile) &&
    fs.readFileSync(listFile, 'utf8') === list && fs.statSync(out('index.data')).mtimeMs >= newest;
  if (!fresh) {
    fs.writeFileSync(out('index.data'), Buffer.concat(assets.map(([rel]) => fs.readFileSync(path.join(assetDir, rel)))));
    fs.writeFileSync(listFile, list);
  }
}

for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
  if (!fs.existsSync(out(name))) {
    console.error(`finish: ${name} was not built`);
    process.exit(1);
  }
}

// The loading bar counts real bytes: the sizes go into the page.
const size = (name) => fs.statSync(out(name)).size;
let html = fs.readFileSync(out('index.html'), 'utf8');
html = html.replace(/\/\*SIZES\*\/[^]*?\/\*END\*\//, `/*SIZES*/{ wasm: ${size('index.wasm')}, data: ${size('index.data')} }/*END*/`);
html = html.replace(/\/\*FILES\*\/[^]*?\/\*END\*\//, () => `/*FILES*/${JSON.stringify(assets)}/*END*/`);
fs.writeFileSync(out('index.html'), html);

const cached = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png']
  .filter((name) => fs.existsSync(out(name)));
const hash = crypto.createHash('sha256');
for (const name of [...cached, ...movies]) hash.update(name).update(fs.readFileSync(out(name)));
const version = hash.digest('hex').slice(0, 16);
let sw = fs.readFileSync(path.join(source, 'web', 'page', 'sw.js'), 'utf8');
sw = sw.replace('__VERSION__', version).replace('__FILES__', JSON.stringify(['./', ...cached]))
  .replace('__MOVIES__', JSON.stringify(movies));
fs.writeFileSync(out('sw.js'), sw);

// Precompressed copies, remade only when the file changed.
const compressible = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest', 'sw.js'];
const totals = { raw: 0, gzip: 0, brotli: 0, files: {} };
for (const name of compressible) {
  const file = out(name);
  const data = fs.readFileSync(file);
  const stamp = fs.statSync(file).mtimeMs;
  const fresh = (ext) => fs.existsSync(file + ext) && fs.statSync(file + ext).mtimeMs >= stamp;
  if (!fresh('.gz')) fs.writeFileSync(file + '.gz', zlib.gzipSync(data, { level: 9 }));
  if (!fresh('.br')) {
    fs.writeFileSync(file + '.br', zlib.brotliCompressSync(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }));
  }
  const entry = { raw: data.length, gzip: fs.statSync(file + '.gz').size, brotli: fs.statSync(file + '.br').size };
  totals.files[name] = entry;
  totals.raw += entry.raw;
  totals.gzip += entry.gzip;
  totals.brotli += entry.brotli;
}
for (const name of ['icon-192.png', 'icon-512.png'].filter((n) => fs.existsSync(out(n)))) {
  const s = size(name);
  totals.files[name] = { raw: s, gzip: s, brotli: s };
  totals.raw += s;
  totals.gzip += s;
  totals.brotli += s;
}
totals.movie = Object.fromEntries(movies.map((m) => [m, size(m)]));
fs.writeFileSync(out('download-size.json'), JSON.stringify(totals, null, 2) + '\n');
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
console.log(`finish: download ${mb(totals.brotli)} brotli, ${mb(totals.gzip)} gzip, ${mb(totals.raw)} raw` +
            ` (movie aside: ${movies.join(', ') || 'none'})`);
