// What a phone pays for the game in the browser, each figure beside its yardstick in the same run and
// the two taking turns (A, B, B, A, ...) so that a busy moment of the machine falls on both alike.
// Fresh browser contexts with the service worker blocked, so nothing comes from a cache.
//
//   bytes               every file one visit loads, the service worker's fetches included, in brotli
//                       (what the HTTPS server sent) and gzip: the first frame's files (goal: at
//                       most 100 KB brotli, 120 KB gzip) and the later ones (the rest of the game,
//                       the worker, the large icons), all together against an anchor build
//                       (--anchor DIR: another commit's build-web), and the wasm's bytes by feature
//   first frame         navigation to the first drawn frame, against a trivial emscripten page that
//                       draws one text (bench-baseline/), unthrottled and on slow 4G (150 ms round
//                       trip, 1.6 Mbit/s down) with the CPU slowed 4 times (goal: within 1.8x), and
//                       a second visit on slow 4G with the service worker warm (goal: within 1.3x of
//                       the trivial page's second visit)
//   Play to first card  the press on Play to the first card waiting for its answer, a 402-card deck
//                       against a 13-card one (goal: within 1.1x), unthrottled and at 4x CPU
//   paints              canvas repaints from 3 to 5 s after a right answer, against the same window
//                       on the title screen at rest
//   at rest             animation frames a second, and the renderer's and the GPU process's CPU
//                       (% of a core), over 6 s of the title screen and of a card waiting for its
//                       answer, each against the trivial page (goals: no frames; renderer within 1.2x,
//                       compared over all runs together: Chromium counts a process's CPU in ticks of
//                       about 10 ms, a good share of what either page spends in one window)
//   longest task        the longest main-thread tasks while the page loads, while Play of the
//                       402-card deck runs and while Progress opens, at 4x CPU, from Chromium's
//                       trace (goal: none over 50 ms)
//
// Both pages are served over HTTPS on loopback (a self-signed certificate, accepted by the bench's
// browser), where Chromium asks for brotli as a phone does from a real host.
//
// Chromium composites on a GPU as a phone does (SwiftShader standing in for it): without one it copies
// the whole canvas on the main thread for every frame, a cost no phone pays. FC_BENCH_NO_GPU=1 runs
// without.
//
//   FC_WEB_ROOT=build-web FC_WEB_BASELINE=build-web/bench-baseline node web/bench/page-bench.js [--runs N]
//       [--anchor DIR] [--bytes-only]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/helpers.js');
const os = require('os');
const { createServer, selfSignedTls } = require('../serve.js');
const { featureBytes } = require('./wasm-features.js');
const { chromium } = require('playwright-core');

const ROOT = process.env.FC_WEB_ROOT || path.resolve(__dirname, '../../build-web');
const BASELINE = process.env.FC_WEB_BASELINE || path.join(ROOT, 'bench-baseline');
const GOAL_FIRST_BR = 100 * 1000;
const GOAL_FIRST_GZ = 120 * 1000;
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const PROFILES = {
  unthrottled: { network: null, cpu: 1 },
  'slow 4G, CPU / 4': { network: SLOW_4G, cpu: 4 },
  'CPU / 4': { network: null, cpu: 4 },
};
const NUMBERS = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11', '12'];
const DECKS = {
  13: { numbers: ['7'], operators: ['+'] },
  402: { numbers: NUMBERS, operators: ['+', '-', '\u00d7'] },  // the times sign as the mirror names it
};

function optionArg(name) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : null;
}

function runsArg() {
  const i = process.argv.indexOf('--runs');
  const n = i >= 0 ? Number(process.argv[i + 1]) : 7;
  if (!Number.isInteger(n) || n < 1 || n > 100) throw new Error('--runs takes a whole number from 1 to 100');
  return n;
}

let tls = null;
async function serve(root) {
  if (!tls) tls = selfSignedTls(path.join(os.tmpdir(), 'fc-bench-tls'));
  const server = createServer(root, { tls });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { url: `https://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }) };
}
const CONTEXT = { ...h.PHONE, ignoreHTTPSErrors: true };

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
const ms = (v) => v.map((t) => t.toFixed(0)).join(' ');
function ratioLine(label, a, b, goal) {
  const ratios = a.map((x, i) => x / b[i]);
  const r = median(ratios);
  const verdict = goal ? `, goal within ${goal}x: ${r <= goal ? 'met' : 'MISSED'}` : '';
  return `  ${label}: ratio ${r.toFixed(2)} (pairs ${Math.min(...ratios).toFixed(2)} to ${Math.max(...ratios).toFixed(2)})${verdict}`;
}

/** A fresh phone context; `profile` throttles its network and CPU from the first request on. */
async function openContext(browser, profile) {
  const context = await browser.newContext({ ...CONTEXT, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (profile.network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', profile.network);
  }
  if (profile.cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
  return { context, page };
}

/** Milliseconds from navigation start to the page's 'fc-first-frame' mark. */
async function firstFrame(browser, url, profile) {
  const { context, page } = await openContext(browser, profile);
  try {
    await page.goto(url, { timeout: 60000 });
    await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
    return await page.evaluate(() => performance.getEntriesByName('fc-first-frame')[0].startTime);
  } finally {
    await context.close();
  }
}

/**
 * Milliseconds to the first frame of a second visit: a first one (unthrottled) until the service
 * worker controls the page and holds every file, then a reload on `profile`.
 */
async function secondVisit(browser, url, profile, withWorker) {
  const context = await browser.newContext(CONTEXT);
  const page = await context.newPage();
  try {
    await page.goto(url, { timeout: 60000 });
    await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
    if (withWorker) {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await h.until(() => page.evaluate(() => !!navigator.serviceWorker.controller && document.body.dataset.rest === '1'), 'the worker in control', 60000);
    }
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', profile.network);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
    await page.reload({ timeout: 60000 });
    await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
    return await page.evaluate(() => performance.getEntriesByName('fc-first-frame')[0].startTime);
  } finally {
    await context.close();
  }
}

/** Chooses the deck's numbers and operators on the title screen. */
async function chooseDeck(page, deck) {
  for (const name of [...deck.numbers, ...deck.operators]) {
    await h.tap(page, 'checkbox', name);
    await h.until(async () => (await h.checked(page, name)) === 'true', `${name} chosen`);
  }
}

/** Records, in the page, when the canvas gets the next press and when a card is next announced. */
function watchPlay(page) {
  return page.evaluate(() => {
    window.fcBench = { pressed: 0, card: 0 };
    document.getElementById('game').addEventListener('pointerup', () => { window.fcBench.pressed = performance.now(); }, { capture: true, once: true });
    const live = document.getElementById('announce');
    new MutationObserver(() => {
      if (!window.fcBench.card && live.textContent.trim()) window.fcBench.card = performance.now();
    }).observe(live, { childList: true, characterData: true, subtree: true });
  });
}

/** Milliseconds from the press on Play to the first card waiting for its answer. */
async function playToFirstCard(browser, url, profile, deck) {
  const { context, page } = await openContext(browser, profile);
  try {
    await h.openGame(page, url);
    await chooseDeck(page, deck);
    await watchPlay(page);
    await h.tap(page, 'button', 'Play');
    const t = await h.until(() => page.evaluate(() => window.fcBench.card && window.fcBench), 'the first card', 60000);
    return t.card - t.pressed;
  } finally {
    await context.close();
  }
}

/** Counts canvas repaints and animation frames in the page from now on. */
function countPaints(page) {
  return page.evaluate(() => {
    const counts = { paints: 0, frames: 0 };
    window.fcCounts = counts;
    const draw = Module.page.draw;
    Module.page.draw = (...args) => { counts.paints++; return draw(...args); };
    const tick = () => { counts.frames++; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
}
const counted = (page) => page.evaluate(() => ({ ...window.fcCounts }));

/** Repaints and frames from 3 to 5 s after `start` resolves. */
async function paintsInWindow(page, start) {
  await start();
  await page.waitForTimeout(3000);
  const a = await counted(page);
  await page.waitForTimeout(2000);
  const b = await counted(page);
  return { paints: b.paints - a.paints, frames: b.frames - a.frames };
}

async function paintsAfterRightAnswer(browser, url) {
  const { context, page } = await openContext(browser, PROFILES.unthrottled);
  try {
    await h.openGame(page, url);
    await chooseDeck(page, DECKS[13]);
    await h.tap(page, 'button', 'Play');
    const card = await h.until(async () => (await h.announced(page)).trim(), 'the first card');
    await page.waitForTimeout(1000);
    await countPaints(page);
    return await paintsInWindow(page, async () => {
      for (const digit of String(h.solve(card))) await page.keyboard.press(digit, { delay: 50 });
      await page.keyboard.press('Enter');
      await h.until(async () => (await h.announced(page)).trim() === '', 'the answer taken');
    });
  } finally {
    await context.close();
  }
}

async function paintsOnIdleTitle(browser, url) {
  const { context, page } = await openContext(browser, PROFILES.unthrottled);
  try {
    await h.openGame(page, url);
    await page.waitForTimeout(1500);  // the fade-in is over
    await countPaints(page);
    return await paintsInWindow(page, async () => {});
  } finally {
    await context.close();
  }
}

/** Counts, in the page, every animation frame run from the start, whoever asked for it. */
function countAnimationFrames(page) {
  return page.addInitScript(() => {
    window.fcAnimationFrames = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
      window.fcAnimationFrames++;
      callback(time);
    });
  });
}

/** CPU seconds so far of the browser's renderer processes and of its GPU process. */
async function processCpu(browser) {
  const cdp = await browser.newBrowserCDPSession();
  try {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    const sum = (type) => processInfo.filter((p) => p.type === type).reduce((t, p) => t + p.cpuTime, 0);
    return { renderer: sum('renderer'), gpu: sum('GPU') + sum('gpu') };
  } finally {
    await cdp.detach();
  }
}

const REST_MS = 6000;

/**
 * Animation frames a second and renderer and GPU CPU (% of a core) over REST_MS of a page at rest,
 * once `settle(page)` has brought it there. Only this page's context is open meanwhile.
 */
async function atRest(browser, url, settle) {
  const { context, page } = await openContext(browser, PROFILES.unthrottled);
  try {
    await countAnimationFrames(page);
    await page.goto(url, { timeout: 60000 });
    await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
    await settle(page);
    const frames = () => page.evaluate(() => window.fcAnimationFrames || 0);
    // At rest once a second has passed without a frame (a card lands and its body goes to sleep).
    await h.until(async () => {
      const before = await frames();
      await page.waitForTimeout(1000);
      return (await frames()) === before;
    }, 'the page to rest', 15000);
    const f0 = await frames();
    const c0 = await processCpu(browser);
    const t0 = Date.now();
    await page.waitForTimeout(REST_MS);
    const c1 = await processCpu(browser);
    const seconds = (Date.now() - t0) / 1000;
    const f1 = await frames();
    return {
      frames: (f1 - f0) / seconds,
      renderer: (100 * (c1.renderer - c0.renderer)) / seconds,
      gpu: (100 * (c1.gpu - c0.gpu)) / seconds,
    };
  } finally {
    await context.close();
  }
}

const onTitle = async () => {};
async function onWaitingCard(page) {
  await chooseDeck(page, DECKS[13]);
  await h.tap(page, 'button', 'Play');
  await h.until(async () => h.question((await h.announced(page)).trim()), 'the first card');
}

/**
 * Taps the mirror element of a widget found by role and text, and waits, with plain evaluations, for
 * a condition: the harness's own selector engine would add tasks of its own to the traced page.
 */
async function quietTap(page, role, name) {
  const box = await h.until(() => page.evaluate(([role, name]) => {
    const el = [...document.querySelectorAll(`#mirror [data-role="${role}"]`)].find((e) => e.textContent === name);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return r.width > 0 ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
  }, [role, name]), `${role} "${name}"`, 60000);
  await page.touchscreen.tap(box.x, box.y);
}
const quietChecked = (page, name) => page.evaluate((name) => {
  const el = [...document.querySelectorAll('#mirror [data-role="checkbox"]')].find((e) => e.textContent === name);
  return el && el.getAttribute('aria-checked') === 'true';
}, name);

/** Top-level main-thread tasks of a trace between two moments (trace clock, microseconds). */
function mainTasks(events, from, to) {
  const main = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.ph === 'X' && (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') &&
    main.has(`${e.pid}:${e.tid}`) && e.ts >= from && e.ts <= to);
  // A task nested in another (the scheduler's inside the message loop's) is counted once, as the outer.
  tasks.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const top = [];
  for (const t of tasks) {
    const last = top[top.length - 1];
    if (last && t.ts < last.ts + last.dur) continue;
    top.push(t);
  }
  return top.map((t) => (t.dur || 0) / 1000).sort((a, b) => b - a);
}

/**
 * The main thread's tasks while the page loads (navigation to its first frame and a second after)
 * and while Play of the 402-card deck runs (the press to the first card), from a trace.
 */
const TRACE = { categories: ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing'] };
function traceMark(events, name) {
  const e = events.find((x) => x.name === name && (x.ph === 'R' || x.ph === 'I' || x.ph === 'n' || x.ph === 'b'));
  return e ? e.ts : null;
}

/** The main thread's tasks from the tap on Progress to the Progress screen, on a loaded page. */
async function progressTasks(browser, url, profile) {
  const { context, page } = await openContext(browser, profile);
  try {
    await page.goto(url, { timeout: 60000 });
    await h.until(() => page.evaluate(() => document.body.dataset.firstFrame === '1' && (document.body.dataset.rest === '1' || !window.FC_REST)), 'the whole game', 60000);
    await page.waitForTimeout(1000);
    await browser.startTracing(page, TRACE);
    await page.evaluate(() => performance.mark('fc-bench-progress'));
    await quietTap(page, 'button', 'Progress');
    await h.until(() => page.evaluate(() => [...document.querySelectorAll('#mirror [data-role="button"]')].some((e) => e.textContent === 'Back')), 'the Progress screen', 60000);
    await page.waitForTimeout(500);
    await page.evaluate(() => performance.mark('fc-bench-progress-shown'));
    const trace = JSON.parse((await browser.stopTracing()).toString());
    const events = trace.traceEvents || trace;
    const from = traceMark(events, 'fc-bench-progress'), to = traceMark(events, 'fc-bench-progress-shown');
    if (from === null || to === null) throw new Error('the trace lacks the bench marks');
    return mainTasks(events, from, to);
  } finally {
    await context.close();
  }
}

async function longestTasks(browser, url, profile) {
  const { context, page } = await openContext(browser, profile);
  try {
    await browser.startTracing(page, TRACE);
    await page.evaluate(() => performance.mark('fc-bench-start')).catch(() => {});
    await page.goto(url, { timeout: 60000 });
    await h.until(() => page.evaluate(() => document.body.dataset.firstFrame === '1'), 'the first frame', 60000);
    await page.waitForTimeout(1000);
    await page.evaluate(() => performance.mark('fc-bench-loaded'));
    for (const name of [...DECKS[402].numbers, ...DECKS[402].operators]) {
      await quietTap(page, 'checkbox', name);
      await h.until(() => quietChecked(page, name), `${name} chosen`, 60000);
    }
    await page.evaluate(() => performance.mark('fc-bench-play'));
    await quietTap(page, 'button', 'Play');
    await h.until(() => page.evaluate(() => document.getElementById('announce').textContent.trim()), 'the first card', 60000);
    await page.evaluate(() => performance.mark('fc-bench-card'));
    const trace = JSON.parse((await browser.stopTracing()).toString());
    const events = trace.traceEvents || trace;
    const mark = (name) => {
      const e = events.find((x) => x.name === name && (x.ph === 'R' || x.ph === 'I' || x.ph === 'n' || x.ph === 'b'));
      return e ? e.ts : null;
    };
    const first = Math.min(...events.filter((e) => e.ts > 0).map((e) => e.ts));
    const loaded = mark('fc-bench-loaded'), play = mark('fc-bench-play'), card = mark('fc-bench-card');
    if (loaded === null || play === null || card === null) throw new Error('the trace lacks the bench marks');
    return { load: mainTasks(events, first, loaded), play: mainTasks(events, play, card) };
  } finally {
    await context.close();
  }
}

const COMPRESSIBLE = /\.(html|js|wasm|webmanifest|json|svg|css|txt)$/;

/** What a file of a built site costs as the server sends it: brotli and gzip (the build's own copies,
 * else made here at the same settings); an image is compressed already and goes as it is. */
function servedSizes(root, rel) {
  const file = path.join(root, rel);
  const bytes = fs.readFileSync(file);
  if (!COMPRESSIBLE.test(rel)) return { raw: bytes.length, br: bytes.length, gz: bytes.length };
  const copy = (suffix, make) => (fs.existsSync(file + suffix) ? fs.statSync(file + suffix).size : make().length);
  return {
    raw: bytes.length,
    br: copy('.br', () => zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } })),
    gz: copy('.gz', () => zlib.gzipSync(bytes, { level: 9 })),
  };
}

/**
 * One visit with the service worker on: every file it loads (each once), those the page asked for
 * before its first frame, and the encoding each came in.
 */
async function visitFiles(browser, url) {
  const context = await browser.newContext(CONTEXT);
  const encodings = new Map();
  context.on('response', (r) => {
    if (!r.url().startsWith(url) || r.status() !== 200) return;
    const p = new URL(r.url()).pathname;
    encodings.set(p.endsWith('/') ? p + 'index.html' : p, r.headers()['content-encoding'] || 'identity');
  });
  const page = await context.newPage();
  try {
    await page.goto(url);
    await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
    const first = await page.evaluate(() => {
      const mark = performance.getEntriesByName('fc-first-frame')[0].startTime;
      return [location.pathname, ...performance.getEntriesByType('resource').filter((e) => e.startTime < mark).map((e) => new URL(e.name).pathname)];
    });
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);
    return { encodings, first: new Set(first.map((p) => (p.endsWith('/') ? p + 'index.html' : p))) };
  } finally {
    await context.close();
  }
}

function sumSizes(rows) {
  return rows.reduce((t, r) => ({ raw: t.raw + r.raw, br: t.br + r.br, gz: t.gz + r.gz }), { raw: 0, br: 0, gz: 0 });
}
const kb = (n) => (n / 1000).toFixed(1);

/** The bytes of one visit, split at the first frame; the anchor's total beside them when given. */
async function bytes(browser, url, anchor) {
  const { encodings, first } = await visitFiles(browser, url);
  const rows = [...encodings.keys()].sort().map((p) => ({ p, first: first.has(p), enc: encodings.get(p), ...servedSizes(ROOT, p.slice(1)) }));
  console.log('Bytes of one visit (each file once; brotli as sent over HTTPS, gzip for a host without brotli):');
  for (const r of rows) {
    console.log(`  ${(r.first ? 'first ' : 'later ') + r.p.padEnd(28)} ${String(r.raw).padStart(8)} B  br ${String(r.br).padStart(7)}  gz ${String(r.gz).padStart(7)}  sent as ${r.enc}`);
  }
  const firstSum = sumSizes(rows.filter((r) => r.first));
  const laterSum = sumSizes(rows.filter((r) => !r.first));
  const all = sumSizes(rows);
  console.log(`  first frame: brotli ${kb(firstSum.br)} KB (goal at most ${GOAL_FIRST_BR / 1000}: ${firstSum.br <= GOAL_FIRST_BR ? 'met' : 'MISSED'}),` +
    ` gzip ${kb(firstSum.gz)} KB (goal at most ${GOAL_FIRST_GZ / 1000}: ${firstSum.gz <= GOAL_FIRST_GZ ? 'met' : 'MISSED'})`);
  console.log(`  later:       brotli ${kb(laterSum.br)} KB, gzip ${kb(laterSum.gz)} KB`);
  console.log(`  all:         brotli ${kb(all.br)} KB, gzip ${kb(all.gz)} KB`);
  if (anchor) {
    const other = await visitFiles(browser, anchor.url);
    const a = sumSizes([...other.encodings.keys()].map((p) => servedSizes(anchor.root, p.slice(1))));
    console.log(`  anchor (${anchor.root}): all brotli ${kb(a.br)} KB, gzip ${kb(a.gz)} KB; this build / anchor, brotli ${(all.br / a.br).toFixed(3)}` +
      ` (goal no larger: ${all.br <= a.br ? 'met' : 'MISSED'})`);
  }
  const features = featureBytes(path.join(ROOT, 'obj', 'apps', 'flashcards-web'));
  if (features) {
    console.log('The wasm by feature (code of each part of the source, before the cut; brotli of each alone):');
    for (const f of features) console.log(`  ${f.name.padEnd(22)} ${String(f.raw).padStart(8)} B  br ${String(f.br).padStart(7)}  functions ${f.count}`);
  } else {
    console.log('The wasm by feature: no symbol map beside the link\'s output');
  }
}

/** Runs a() and b() `runs` times each, taking turns, and returns both lists of results. */
async function interleaved(runs, a, b) {
  const as = [], bs = [];
  for (let i = 0; i < runs; i++) {
    if (i % 2 === 0) {
      as.push(await a());
      bs.push(await b());
    } else {
      bs.push(await b());
      as.push(await a());
    }
  }
  return [as, bs];
}

async function main() {
  const runs = runsArg();
  if (!fs.existsSync(path.join(BASELINE, 'baseline.js'))) throw new Error(`no baseline page in ${BASELINE}: run make bench-web`);
  const game = await serve(ROOT);
  const baseline = await serve(BASELINE);
  const anchorDir = optionArg('--anchor');
  const anchor = anchorDir ? { root: path.resolve(anchorDir), ...(await serve(path.resolve(anchorDir))) } : null;
  const gpu = process.env.FC_BENCH_NO_GPU ? [] : ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--enable-gpu-rasterization'];
  // The loopback server's certificate is its own, self-signed: trusted here as a phone trusts a host's
  // (a service worker registers only from a trusted origin).
  const browser = await chromium.launch({ executablePath: h.chromiumPath(), headless: true, args: ['--no-sandbox', '--disable-dev-shm-usage', '--ignore-certificate-errors', ...gpu] });
  console.log(`Chromium ${browser.version()}, ${gpu.length ? 'GPU compositing (SwiftShader)' : 'software compositing'}`);
  try {
    await bytes(browser, game.url, anchor);
    if (process.argv.includes('--bytes-only')) return;

    for (const name of ['unthrottled', 'slow 4G, CPU / 4']) {
      const profile = PROFILES[name];
      const [g, b] = await interleaved(runs, () => firstFrame(browser, game.url, profile), () => firstFrame(browser, baseline.url, profile));
      console.log(`Navigation to first drawn frame, ${name}, ${runs} cold loads each (ms):`);
      console.log(`  game      median ${median(g).toFixed(1)}  [${ms(g)}]`);
      console.log(`  baseline  median ${median(b).toFixed(1)}  [${ms(b)}]  (trivial emscripten page, one text)`);
      console.log(ratioLine('game / baseline', g, b, name === 'unthrottled' ? null : 1.8));
      if (anchor && name !== 'unthrottled') {
        const [g2, a] = await interleaved(runs, () => firstFrame(browser, game.url, profile), () => firstFrame(browser, anchor.url, profile));
        console.log(`  beside the anchor build, ${runs} more each: game median ${median(g2).toFixed(1)}, anchor median ${median(a).toFixed(1)} [${ms(a)}]`);
        console.log(ratioLine('game / anchor', g2, a, null));
      }
    }
    {
      const profile = PROFILES['slow 4G, CPU / 4'];
      const [g, b] = await interleaved(runs, () => secondVisit(browser, game.url, profile, true), () => secondVisit(browser, baseline.url, profile, false));
      console.log(`Second visit to first drawn frame, slow 4G, CPU / 4, ${runs} each (ms; the game's service worker warm, the trivial page revalidating):`);
      console.log(`  game      median ${median(g).toFixed(1)}  [${ms(g)}]`);
      console.log(`  baseline  median ${median(b).toFixed(1)}  [${ms(b)}]`);
      console.log(ratioLine('game / baseline', g, b, 1.3));
    }

    for (const name of ['unthrottled', 'CPU / 4']) {
      const profile = PROFILES[name];
      const [big, small] = await interleaved(runs, () => playToFirstCard(browser, game.url, profile, DECKS[402]),
        () => playToFirstCard(browser, game.url, profile, DECKS[13]));
      console.log(`Play to first card, ${name}, ${runs} games each (ms):`);
      console.log(`  402 cards median ${median(big).toFixed(1)}  [${ms(big)}]`);
      console.log(`  13 cards  median ${median(small).toFixed(1)}  [${ms(small)}]`);
      console.log(ratioLine('402 / 13', big, small, 1.1));
    }

    const paintRuns = Math.min(runs, 3);
    const [answer, title] = await interleaved(paintRuns, () => paintsAfterRightAnswer(browser, game.url), () => paintsOnIdleTitle(browser, game.url));
    const fmt = (v) => v.map((x) => `${x.paints}/${x.frames}`).join(' ');
    console.log(`Canvas repaints / animation frames from 3 to 5 s, ${paintRuns} runs each:`);
    console.log(`  after a right answer  [${fmt(answer)}]`);
    console.log(`  idle title screen     [${fmt(title)}]`);

    const restRuns = Math.min(runs, 5);
    for (const [screen, settle] of [['title screen', onTitle], ['waiting card', onWaitingCard]]) {
      const [g, b] = await interleaved(restRuns, () => atRest(browser, game.url, settle), () => atRest(browser, baseline.url, onTitle));
      const list = (v, k) => v.map((x) => x[k].toFixed(k === 'frames' ? 1 : 2)).join(' ');
      console.log(`At rest on the ${screen}, ${REST_MS / 1000} s, ${restRuns} runs each (animation frames/s; renderer and GPU CPU, % of a core):`);
      for (const [name, v] of [['game', g], ['baseline', b]]) {
        console.log(`  ${name.padEnd(9)} frames/s median ${median(v.map((x) => x.frames)).toFixed(1)} [${list(v, 'frames')}]` +
          `  renderer median ${median(v.map((x) => x.renderer)).toFixed(2)} [${list(v, 'renderer')}]` +
          `  GPU median ${median(v.map((x) => x.gpu)).toFixed(2)} [${list(v, 'gpu')}]`);
      }
      const frames = median(g.map((x) => x.frames));
      console.log(`  game animation frames/s ${frames.toFixed(1)}, goal 0: ${frames === 0 ? 'met' : 'MISSED'}`);
      const total = (v, k) => v.reduce((t, x) => t + x[k], 0);
      for (const k of ['renderer', 'gpu']) {
        const r = total(g, k) / Math.max(total(b, k), 1e-9);
        const goal = k === 'renderer' ? `, goal within 1.2x: ${r <= 1.2 ? 'met' : 'MISSED'}` : '';
        console.log(`  ${k} CPU game / baseline over all runs: ${total(b, k) > 0 ? r.toFixed(2) : 'baseline measured 0'}${goal}`);
      }
    }

    const traced = async (url) => ({ ...(await longestTasks(browser, url, PROFILES['CPU / 4'])), progress: await progressTasks(browser, url, PROFILES['CPU / 4']) });
    const tasks = [], anchorTasks = [];
    for (let i = 0; i < Math.min(runs, 3); i++) {
      tasks.push(await traced(game.url));
      if (anchor) anchorTasks.push(await traced(anchor.url));
    }
    const top = (v) => v.slice(0, 4).map((d) => d.toFixed(1)).join(' ');
    console.log(`Main-thread tasks at CPU / 4, ${tasks.length} runs (ms; the longest few of each phase):`);
    for (const t of tasks) {
      console.log(`  load: longest ${t.load[0].toFixed(1)} [${top(t.load)}], over 50 ms: ${t.load.filter((d) => d > 50).length}` +
        `   Play (402 cards): longest ${t.play[0].toFixed(1)} [${top(t.play)}], over 50 ms: ${t.play.filter((d) => d > 50).length}` +
        `   Progress: longest ${t.progress[0].toFixed(1)} [${top(t.progress)}], over 50 ms: ${t.progress.filter((d) => d > 50).length}`);
    }
    const worstOf = (list) => Math.max(...list.map((t) => Math.max(t.load[0], t.play[0], t.progress[0])));
    for (const t of anchorTasks) {
      console.log(`  anchor: load ${t.load[0].toFixed(1)} (over 50 ms: ${t.load.filter((d) => d > 50).length})   Play ${t.play[0].toFixed(1)} (${t.play.filter((d) => d > 50).length})` +
        `   Progress ${t.progress[0].toFixed(1)} (${t.progress.filter((d) => d > 50).length})`);
    }
    if (anchorTasks.length) console.log(`  anchor worst ${worstOf(anchorTasks).toFixed(1)} ms`);
    const worst = worstOf(tasks);
    console.log(`  worst ${worst.toFixed(1)} ms, goal none over 50 ms: ${worst <= 50 ? 'met' : 'MISSED'}`);
  } finally {
    await browser.close();
    await game.close();
    await baseline.close();
    if (anchor) await anchor.close();
  }
}

main().catch((e) => {
  console.error(`page-bench: ${e.message}`);
  process.exit(1);
});
