// The static server: the files and types a browser needs, gzip when asked, and nothing outside the
// served folder whatever the path says.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { test, before, after } = require('node:test');
const { createServer, parseArgs, networkUrls } = require('../serve.js');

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

test('compresses for clients that accept gzip, and HEAD sends headers only', async () => {
  const plain = await request('GET', '/a%20b.js');
  const zipped = await request('GET', '/a%20b.js', { 'Accept-Encoding': 'br, gzip' });
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(zipped.headers['content-encoding'], 'gzip');
  assert.ok(zipped.body.length < plain.body.length);
  assert.equal(zlib.gunzipSync(zipped.body).toString(), plain.body.toString());
  const head = await request('HEAD', '/a%20b.js');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], '4000');
  assert.equal(head.body.length, 0);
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
  assert.deepEqual(parseArgs([]), { root: 'build-web', port: 8080, host: '127.0.0.1' });
  assert.deepEqual(parseArgs(['--host', '0.0.0.0']), { root: 'build-web', port: 8080, host: '0.0.0.0' });
  assert.deepEqual(parseArgs(['--port', '0', '--root', 'x']), { root: 'x', port: 0, host: '127.0.0.1' });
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
