// A small static server for the built page: GET and HEAD of files under one folder, with the types
// a browser needs (application/wasm for streaming compilation), brotli or gzip for clients that
// accept them (the build's precompressed .br and .gz beside each file, else compressed here once),
// ETag revalidation, and no way out of the folder. With --tls DIR it serves HTTPS on a self-signed
// certificate kept in DIR: browsers ask for brotli only over HTTPS.
//
//   node web/serve.js [--root build-web] [--port 8080] [--host 127.0.0.1] [--tls DIR]
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const https = require('https');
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

// Best first: a phone downloads about a sixth less of the game in brotli than in gzip.
const ENCODINGS = [
  { name: 'br', suffix: '.br', tag: '-br', compress: (b) => zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length } }) },
  { name: 'gzip', suffix: '.gz', tag: '-gz', compress: (b) => zlib.gzipSync(b, { level: 9 }) },
];

/**
 * The encodings an Accept-Encoding header allows, by name: q=0 refuses one, "*" stands for any not
 * named, and no header at all allows only the file as it is.
 */
function acceptedEncodings(header) {
  const q = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const qParam = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const value = qParam ? Number(qParam.slice(2)) : 1;
    q.set(name, Number.isFinite(value) ? value : 0);
  }
  const allowed = (name) => (q.has(name) ? q.get(name) > 0 : q.has('*') && q.get('*') > 0);
  return ENCODINGS.filter((e) => allowed(e.name));
}

/** A precompressed copy beside `file`, when the build wrote one after the file's last change. */
function precompressed(file, stat, suffix) {
  try {
    const s = fs.statSync(file + suffix);
    return s.isFile() && s.mtimeMs >= stat.mtimeMs ? fs.readFileSync(file + suffix) : null;
  } catch (e) {
    return null;
  }
}

function createServer(rootDir, { log = () => {}, tls = null } = {}) {
  const root = fs.realpathSync(path.resolve(rootDir));
  const compressed = new Map();  // file + encoding -> { mtimeMs, size, bytes }

  const handler = (req, res) => {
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
    const encoding = COMPRESSIBLE.has(ext) ? acceptedEncodings(req.headers['accept-encoding'])[0] || null : null;
    // Each encoding is its own representation, with its own tag.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? encoding.tag : ''}"`;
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
    if (encoding) {
      const key = file + encoding.suffix;
      let entry = compressed.get(key);
      if (!entry || entry.mtimeMs !== stat.mtimeMs || entry.size !== stat.size) {
        entry = { mtimeMs: stat.mtimeMs, size: stat.size, bytes: precompressed(file, stat, encoding.suffix) || encoding.compress(body) };
        compressed.set(key, entry);
      }
      body = entry.bytes;
      headers['Content-Encoding'] = encoding.name;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    log(`200 ${req.method} ${req.url}`);
  };
  return tls ? https.createServer(tls, handler) : http.createServer(handler);
}

/**
 * A key and a self-signed certificate for localhost and 127.0.0.1 in `dir`, made with openssl the
 * first time and kept for the next run (a browser told to trust it once keeps trusting it).
 */
function selfSignedTls(dir) {
  const key = path.join(dir, 'localhost-key.pem');
  const cert = path.join(dir, 'localhost-cert.pem');
  if (!fs.existsSync(key) || !fs.existsSync(cert)) {
    fs.mkdirSync(dir, { recursive: true });
    const made = childProcess.spawnSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '30',
      '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1',
      '-keyout', key, '-out', cert], { encoding: 'utf8' });
    if (made.error || made.status !== 0) throw new Error(`cannot make a certificate with openssl: ${made.error ? made.error.message : made.stderr.trim()}`);
  }
  return { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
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
  const opts = { root: 'build-web', port: 8080, host: '127.0.0.1', tls: null };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i], value = argv[i + 1];
    if (value === undefined) throw new Error(`missing value for ${name}`);
    if (name === '--root') opts.root = value;
    else if (name === '--host') opts.host = value;
    else if (name === '--tls') opts.tls = value;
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
  let tls = null;
  try {
    if (opts.tls) {
      // The private key must never be one of the files served.
      const root = path.resolve(opts.root), dir = path.resolve(opts.tls);
      if (dir === root || dir.startsWith(root + path.sep)) throw new Error(`the certificate folder ${opts.tls} is inside the served folder`);
      tls = selfSignedTls(opts.tls);
    }
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(2);
  }
  const server = createServer(opts.root, { log: (line) => console.log(line), tls });
  server.on('error', (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
  server.listen(opts.port, opts.host, () => {
    const { port } = server.address();
    const loopback = opts.host === '127.0.0.1' || opts.host === '::1' || opts.host === 'localhost';
    const shown = loopback || opts.host === '0.0.0.0' || opts.host === '::' ? 'localhost' : opts.host;
    const scheme = tls ? 'https' : 'http';
    console.log(`Flash Cards at ${scheme}://${shown}:${port}/ (Ctrl-C stops)`);
    if (tls) console.log('  The certificate is self-signed: the browser asks once whether to trust it.');
    for (const url of networkUrls(opts.host, port)) console.log(`  on this network: ${url.replace(/^http:/, scheme + ':')}`);
    if (!loopback) {
      console.log('  A phone plays it at these addresses; adding it to the home screen and playing offline');
      console.log('  need HTTPS (or localhost): see docs/PLAYING.md.');
    }
  });
}

module.exports = { createServer, resolve, parseArgs, networkUrls, acceptedEncodings, selfSignedTls };
