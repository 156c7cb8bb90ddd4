// A small static server for the built page: GET and HEAD of files under one folder, with the types
// a browser needs (application/wasm for streaming compilation), gzip for clients that accept it,
// ETag revalidation, and no way out of the folder.
//
//   node web/serve.js [--root build-web] [--port 8080] [--host 127.0.0.1]
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.webmanifest', '.json', '.svg', '.css', '.txt']);

/**
 * The file under `root` that a URL path names, or an HTTP status when there is none: 400 for a path
 * that is not valid percent-encoding or holds a NUL, 404 for anything outside the folder or missing.
 */
function resolve(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch (e) {
    return 400;
  }
  if (decoded.includes('\0')) return 400;
  let file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return 404;
  let stat;
  try {
    // Symbolic links inside the folder must not lead out of it.
    file = fs.realpathSync(file);
    if (file !== root && !file.startsWith(root + path.sep)) return 404;
    stat = fs.statSync(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = fs.statSync(file);
    }
  } catch (e) {
    return 404;
  }
  return stat.isFile() ? { file, stat } : 404;
}

function createServer(rootDir, { log = () => {} } = {}) {
  const root = fs.realpathSync(path.resolve(rootDir));
  const gzipped = new Map();  // file -> { mtimeMs, size, bytes }

  return http.createServer((req, res) => {
    const fail = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
      res.end(req.method === 'HEAD' ? undefined : text);
      log(`${status} ${req.method} ${req.url}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return fail(405, 'Only GET and HEAD are served\n');
    }
    const found = resolve(root, req.url || '/');
    if (found === 400) return fail(400, 'Bad path\n');
    if (found === 404) return fail(404, 'Not found\n');
    const { file, stat } = found;
    const ext = path.extname(file).toLowerCase();
    // Revalidation is cheap: an unchanged file answers 304 with no body.
    const gzip = COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    // Each encoding is its own representation, with its own tag.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${gzip ? '-gz' : ''}"`;
    const headers = {
      ETag: etag,
      'Content-Type': TYPES[ext] || 'application/octet-stream',
      // Always revalidated: the service worker, not the HTTP cache, keeps the page for offline use.
      'Cache-Control': 'no-cache',
      'Last-Modified': stat.mtime.toUTCString(),
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
    const asked = req.headers['if-none-match'];
    if (asked && asked.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(etag)) {
      res.writeHead(304, { ETag: etag, 'Cache-Control': headers['Cache-Control'], Vary: headers.Vary });
      res.end();
      log(`304 ${req.method} ${req.url}`);
      return;
    }
    let body;
    try {
      body = fs.readFileSync(file);
    } catch (e) {
      return fail(404, 'Not found\n');
    }
    if (gzip) {
      let entry = gzipped.get(file);
      if (!entry || entry.mtimeMs !== stat.mtimeMs || entry.size !== stat.size) {
        entry = { mtimeMs: stat.mtimeMs, size: stat.size, bytes: zlib.gzipSync(body, { level: 9 }) };
        gzipped.set(file, entry);
      }
      body = entry.bytes;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    log(`200 ${req.method} ${req.url}`);
  });
}

/** The addresses other machines can reach a server listening on `host` at: its own, or every
 * external IPv4 address of this machine when it listens on all of them. */
function networkUrls(host, port) {
  if (host !== '0.0.0.0' && host !== '::') return [];
  const urls = [];
  for (const addresses of Object.values(os.networkInterfaces())) {
    for (const a of addresses || []) {
      if (!a.internal && (a.family === 'IPv4' || a.family === 4)) urls.push(`http://${a.address}:${port}/`);
    }
  }
  return urls;
}

function parseArgs(argv) {
  const opts = { root: 'build-web', port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i], value = argv[i + 1];
    if (value === undefined) throw new Error(`missing value for ${name}`);
    if (name === '--root') opts.root = value;
    else if (name === '--host') opts.host = value;
    else if (name === '--port') {
      opts.port = Number(value);
      if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error(`bad port ${value}`);
    } else throw new Error(`unknown option ${name}`);
  }
  return opts;
}

if (require.main === module) {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
    if (!fs.existsSync(path.join(opts.root, 'index.html'))) throw new Error(`no index.html in ${opts.root}: run make web-build`);
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(2);
  }
  const server = createServer(opts.root, { log: (line) => console.log(line) });
  server.on('error', (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
  server.listen(opts.port, opts.host, () => {
    const { port } = server.address();
    const loopback = opts.host === '127.0.0.1' || opts.host === '::1' || opts.host === 'localhost';
    const shown = loopback || opts.host === '0.0.0.0' || opts.host === '::' ? 'localhost' : opts.host;
    console.log(`Flash Cards at http://${shown}:${port}/ (Ctrl-C stops)`);
    for (const url of networkUrls(opts.host, port)) console.log(`  on this network: ${url}`);
    if (!loopback) {
      console.log('  A phone plays it at these addresses; adding it to the home screen and playing offline');
      console.log('  need HTTPS (or localhost): see docs/PLAYING.md.');
    }
  });
}

module.exports = { createServer, resolve, parseArgs, networkUrls };
