// The static server: the files and types a browser needs, brotli or gzip when asked, HTTPS on loopback, and nothing outside the
// served folder whatever the path says.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const https = require('https');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { test, before, after } = require('node:test');
const { createServer, parseArgs, networkUrls, selfSignedTls } = require('../serve.js');

let dir, root, server, port;
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fc-serve-'));
  root = path.join(dir, 'site');
  fs.mkdirSync(path.join(root, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html><canvas></canvas>');
  fs.writeFileSync(path.join(root, 'sub', 'index.html'), 'sub page');
  fs.writeFileSync(path.join(root, 'game.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  fs.writeFileSync(path.join(root, 'a b.js'), 'x'.repeat(4000));
  fs.writeFileSync(path.join(dir, 'secret.txt'), 'SECRET');
  fs.symlinkSync(path.join(dir, 'secret.txt'), path.join(root, 'link.txt'));
  server = createServer(root);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  port = server.address().port;
});
after(async () => {
  await new Promise((r) => server.close(r));
  fs.rmSync(dir, { recursive: true, force: true });
});

/** A raw request: the path goes out exactly as written (fetch would clean up "..") */
function request(method, rawPath, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path: rawPath, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('serves files with the types a browser needs', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8', '<!doctype html><canvas></canvas>'],
    ['/index.html?v=2', 'text/html; charset=utf-8', '<!doctype html><canvas></canvas>'],
    ['/sub/', 'text/html; charset=utf-8', 'sub page'],
    ['/a%20b.js', 'text/javascript; charset=utf-8', 'x'.repeat(4000)],
  ];
  for (const [p, type, body] of cases) {
    const r = await request('GET', p);
    assert.equal(r.status, 200, p);
    assert.equal(r.headers['content-type'], type, p);
    assert.equal(r.body.toString(), body, p);
  }
  const wasm = await request('GET', '/game.wasm');
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.deepEqual([...wasm.body], [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
});

test('sends the best encoding the client accepts, and HEAD sends headers only', async () => {
  const plain = 'x'.repeat(4000);
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };
  const cases = [
    [undefined, 'identity'],
    ['identity', 'identity'],
    ['gzip, deflate', 'gzip'],
    ['gzip, deflate, br', 'br'],
    ['br;q=1, gzip;q=0.5', 'br'],
    ['br;q=0, gzip', 'gzip'],
    ['*', 'br'],
    ['*, br;q=0', 'gzip'],
    ['deflate', 'identity'],
    ['gzip;q=0', 'identity'],
  ];
  const tags = new Map();
  for (const [accept, expected] of cases) {
    const r = await request('GET', '/a%20b.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
    assert.equal(r.headers['content-encoding'] || 'identity', expected, `Accept-Encoding: ${accept}`);
    assert.equal(r.headers.vary, 'Accept-Encoding', `Accept-Encoding: ${accept}`);
    assert.equal(r.headers['content-type'], 'text/javascript; charset=utf-8', `Accept-Encoding: ${accept}`);
    assert.equal(Number(r.headers['content-length']), r.body.length, `Accept-Encoding: ${accept}`);
    assert.equal(decode[expected](r.body).toString(), plain, `Accept-Encoding: ${accept}`);
    if (expected !== 'identity') assert.ok(r.body.length < plain.length, `Accept-Encoding: ${accept}`);
    tags.set(expected, r.headers.etag);
  }
  assert.equal(new Set(tags.values()).size, 3, 'each encoding has its own tag');
  // A tag names its encoding: revalidating gzip's tag while asking for brotli gets the brotli body.
  const cross = await request('GET', '/a%20b.js', { 'Accept-Encoding': 'br', 'If-None-Match': tags.get('gzip') });
  assert.equal(cross.status, 200);
  const same = await request('GET', '/a%20b.js', { 'Accept-Encoding': 'br', 'If-None-Match': tags.get('br') });
  assert.equal(same.status, 304);
  const head = await request('HEAD', '/a%20b.js');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], '4000');
  assert.equal(head.body.length, 0);
});

test('sends the build\'s precompressed copy when it is as new as the file, never a stale one', async () => {
  const file = path.join(root, 'pre.js');
  fs.writeFileSync(file, 'y'.repeat(3000));
  // Marked bodies, so the test sees which bytes went out: the build's copy or one made here.
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(Buffer.from('y'.repeat(3000) + '/*br*/')));
  fs.writeFileSync(file + '.gz', zlib.gzipSync(Buffer.from('y'.repeat(3000) + '/*gz*/')));
  const get = (accept) => request('GET', '/pre.js', { 'Accept-Encoding': accept });
  assert.equal(zlib.brotliDecompressSync((await get('br')).body).toString().slice(3000), '/*br*/');
  assert.equal(zlib.gunzipSync((await get('gzip')).body).toString().slice(3000), '/*gz*/');
  // The file changes after its copies were written: the copies are out of date and not sent.
  const later = new Date(Date.now() + 5000);
  fs.writeFileSync(file, 'z'.repeat(3000));
  fs.utimesSync(file, later, later);
  assert.equal(zlib.brotliDecompressSync((await get('br')).body).toString(), 'z'.repeat(3000));
  assert.equal(zlib.gunzipSync((await get('gzip')).body).toString(), 'z'.repeat(3000));
});

test('serves HTTPS on a self-signed certificate it makes once', { timeout: 60000 }, async () => {
  const tlsDir = path.join(dir, 'tls');
  const tls = selfSignedTls(tlsDir);
  assert.deepEqual(selfSignedTls(tlsDir).cert, tls.cert, 'kept for the next run');
  const secure = createServer(root, { tls });
  await new Promise((r) => secure.listen(0, '127.0.0.1', r));
  try {
    const r = await new Promise((resolve, reject) => {
      https.get({ host: '127.0.0.1', port: secure.address().port, path: '/a%20b.js', ca: tls.cert, servername: 'localhost',
        headers: { 'Accept-Encoding': 'br' } }, (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
      }).on('error', reject);
    });
    assert.equal(r.headers['content-encoding'], 'br');
    assert.equal(zlib.brotliDecompressSync(r.body).toString(), 'x'.repeat(4000));
  } finally {
    await new Promise((r) => secure.close(r));
  }
});

test('answers a revalidation of an unchanged file with 304 and no body', async () => {
  const first = await request('GET', '/game.wasm');
  assert.ok(first.headers.etag);
  const again = await request('GET', '/game.wasm', { 'If-None-Match': first.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const other = await request('GET', '/game.wasm', { 'If-None-Match': '"stale"' });
  assert.equal(other.status, 200);
  assert.equal(other.body.length, 8);
});

test('refuses paths outside the folder, bad paths and other methods', async () => {
  const cases = [
    ['GET', '/../secret.txt', 404],
    ['GET', '/%2e%2e/secret.txt', 404],
    ['GET', '/..%2fsecret.txt', 404],
    ['GET', '/sub/../../secret.txt', 404],
    ['GET', '/link.txt', 404],  // a symbolic link that leads out
    ['GET', '/missing.js', 404],
    ['GET', '/%E0%A4%A', 400],
    ['GET', '/index.html%00.png', 400],
    ['POST', '/', 405],
    ['DELETE', '/index.html', 405],
  ];
  for (const [method, p, status] of cases) {
    const r = await request(method, p);
    assert.equal(r.status, status, `${method} ${p}`);
    assert.ok(!r.body.toString().includes('SECRET'), `${method} ${p} leaked the file`);
  }
  assert.equal((await request('POST', '/')).headers.allow, 'GET, HEAD');
  assert.ok(fs.existsSync(path.join(root, 'index.html')), 'a refused DELETE removed nothing');
});

test('reads its options and rejects bad ones', () => {
  assert.deepEqual(parseArgs([]), { root: 'build-web', port: 8080, host: '127.0.0.1', tls: null });
  assert.deepEqual(parseArgs(['--host', '0.0.0.0']), { root: 'build-web', port: 8080, host: '0.0.0.0', tls: null });
  assert.deepEqual(parseArgs(['--port', '0', '--root', 'x', '--tls', 'certs']), { root: 'x', port: 0, host: '127.0.0.1', tls: 'certs' });
  for (const bad of [['--port', '70000'], ['--port', 'eighty'], ['--port'], ['--verbose', '1']]) {
    assert.throws(() => parseArgs(bad), Error, bad.join(' '));
  }
});

test('names the addresses a phone on the network can open when it listens on all of them', () => {
  assert.deepEqual(networkUrls('127.0.0.1', 8080), [], 'loopback only: none');
  const external = Object.values(require('os').networkInterfaces()).flat()
    .filter((a) => a && !a.internal && (a.family === 'IPv4' || a.family === 4)).map((a) => `http://${a.address}:8080/`);
  assert.deepEqual(networkUrls('0.0.0.0', 8080), external);
  for (const url of networkUrls('0.0.0.0', 8080)) assert.doesNotMatch(url, /\/\/127\./);
});
