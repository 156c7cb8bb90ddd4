// The class server for the teacher pages' browser tests, benchmark and screenshots: the built
// flashcards-server started on a free loopback port in a temp folder (stopped by its pid), a
// teacher, and a class of children whose devices have uploaded their cards through the API.
'use strict';
const { spawn, spawnSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const BINARY = process.env.FC_SERVER_BIN ||
  path.resolve(__dirname, '../../build/apps/flashcards-server/flashcards-server');
const LOGIN = 'ms.lee';
const PASSWORD = 'correct horse';

function haveServer() {
  return fs.existsSync(BINARY);
}

/** Starts the server with its data in a new temp folder; resolves once its first line names the port. */
async function startClassServer(extra = []) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'fc-teacher-'));
  const added = spawnSync(BINARY, ['--data', data, 'add-teacher', LOGIN], { input: PASSWORD + '\n' });
  if (added.status !== 0) throw new Error(`add-teacher failed: ${added.stderr}`);
  const child = spawn(BINARY, ['--listen', '127.0.0.1:0', '--data', data, '--join-attempts', '1000', ...extra],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (m) resolve(m[1]);
    });
    child.once('exit', (code) => reject(new Error(`the server exited (${code}) before listening`)));
  });
  return {
    url,
    data,
    async stop() {
      if (child.exitCode === null) {
        process.kill(child.pid, 'SIGTERM');
        await new Promise((r) => child.once('exit', r));
      }
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

async function call(url, method, route, { body, cookie, csrf, token } = {}) {
  const headers = { 'Content-Type': 'application/json' };
  if (cookie) headers.Cookie = cookie;
  if (csrf) headers['X-CSRF-Token'] = csrf;
  if (token) headers.Authorization = `Bearer ${token}`;
  const r = await fetch(url + route, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await r.text();
  if (!r.ok) throw new Error(`${method} ${route}: ${r.status} ${text}`);
  return { json: text ? JSON.parse(text) : null, headers: r.headers };
}

// A small deterministic generator, so every run seeds the same class.
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

/**
 * A class of `children` whose devices uploaded `cards` cards between them: × facts up to 10 × 10 over
 * the last three weeks, each child quicker and surer on some facts than others, so the grid shows
 * every colour. Resolves to { classId, childIds }.
 */
async function seedClass(server, { children = 30, cards = 100000, name = '3B' } = {}) {
  const login = await call(server.url, 'POST', '/api/v1/login', { body: { login: LOGIN, password: PASSWORD } });
  const cookie = login.headers.get('set-cookie').split(';')[0];
  const csrf = login.json.csrf;
  const teacher = { cookie, csrf };
  const { json: cls } = await call(server.url, 'POST', '/api/v1/classes', { ...teacher, body: { name } });
  const { json: code } = await call(server.url, 'POST', `/api/v1/classes/${cls.id}/join-codes`, { ...teacher, body: {} });
  const random = rng(23);
  const now = Date.now();
  const childIds = [];
  const perChild = Math.floor(cards / children);
  for (let c = 0; c < children; c++) {
    const { json: device } = await call(server.url, 'POST', '/api/v1/join', { body: { code: code.code } });
    childIds.push(device.child_id);
    const skill = 0.35 + 0.6 * random();
    const count = c === children - 1 ? cards - perChild * (children - 1) : perChild;
    const batch = [];
    for (let seq = 1; seq <= count; seq++) {
      const first = Math.floor(random() * 11), second = Math.floor(random() * 11);
      const ease = skill - (first * second) / 200;
      const right = random() < 0.35 + ease;
      const ms = Math.round(900 + 4000 * (1 - Math.max(0, Math.min(1, ease))) * random());
      const answer = first * second;
      const submissions = right
        ? [{ value: answer, right: true, ms }]
        : [{ value: answer + 1, right: false, ms }, { value: answer, right: true, ms: ms + 1500 }];
      batch.push({
        event_id: crypto.randomUUID(),
        seq,
        fact: { first, op: 2, second },
        shown_at: now - 21 * 86400000 + Math.floor((seq / count) * 21 * 86400000),
        submissions,
        game: { id: 1 + Math.floor(seq / 20), kind: 0 },
      });
      if (batch.length === 500 || seq === count) {
        await call(server.url, 'POST', '/api/v1/sync/upload', { token: device.device_token, body: { cards: batch } });
        batch.length = 0;
      }
    }
    await call(server.url, 'PUT', `/api/v1/children/${device.child_id}/display-name`,
      { ...teacher, body: { display_name: `Child ${String(c + 1).padStart(2, '0')}` } });
  }
  return { classId: cls.id, childIds, teacher };
}

/** Logs in through the login page, as a teacher on a tablet would. */
async function logIn(page, url) {
  await page.goto(url + '/teacher/login');
  await page.fill('#login', LOGIN);
  await page.fill('#password', PASSWORD);
  await Promise.all([page.waitForURL(url + '/teacher/'), page.click('button[type=submit]')]);
}

/** An iPad-sized touch screen, in landscape. */
const TABLET = { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'en-US' };

module.exports = { haveServer, startClassServer, seedClass, logIn, call, TABLET, BINARY };
