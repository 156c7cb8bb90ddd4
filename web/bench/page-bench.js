// What a phone pays to open the game: the gzip size of every file the page loads (goal: under
// 500 KB in all), and the time from navigation to the first drawn frame in headless Chromium, next
// to a page that only draws one canvas text. Fresh browser contexts, so nothing comes from a cache.
//
//   FC_WEB_ROOT=build-web node web/bench/page-bench.js [--runs N]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/helpers.js');
const { createServer } = require('../serve.js');

const ROOT = process.env.FC_WEB_ROOT || path.resolve(__dirname, '../../build-web');
const GOAL_BYTES = 500 * 1000;

function runsArg() {
  const i = process.argv.indexOf('--runs');
  const n = i >= 0 ? Number(process.argv[i + 1]) : 9;
  if (!Number.isInteger(n) || n < 1 || n > 100) throw new Error('--runs takes a whole number from 1 to 100');
  return n;
}

async function serve(root) {
  const server = createServer(root);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }) };
}

/** Milliseconds from navigation start to the page's 'fc-first-frame' mark, over fresh contexts. */
async function firstFrameTimes(browser, url, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 30000 });
    times.push(await page.evaluate(() => performance.getEntriesByName('fc-first-frame')[0].startTime));
    await context.close();
  }
  return times;
}

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

async function main() {
  const runs = runsArg();
  const game = await serve(ROOT);
  const baseDir = fs.mkdtempSync(path.join(os.tmpdir(), 'fc-baseline-'));
  fs.copyFileSync(path.join(__dirname, 'baseline.html'), path.join(baseDir, 'index.html'));
  const baseline = await serve(baseDir);
  const browser = await h.launch();
  try {
    // Payload: every response of one cold load, the service worker's own fetches included.
    const context = await browser.newContext(h.PHONE);
    const loaded = new Set();
    context.on('response', (r) => { if (r.url().startsWith(game.url) && r.status() === 200) loaded.add(new URL(r.url()).pathname); });
    const page = await context.newPage();
    await page.goto(game.url);
    await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 30000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(500);
    await context.close();
    let total = 0;
    const rows = [];
    const files = new Map();  // "/" and "/index.html" are one file
    for (const p of [...loaded].sort()) files.set(path.join(ROOT, p.endsWith('/') ? p + 'index.html' : p), p);
    for (const [file, p] of files) {
      const bytes = fs.readFileSync(file);
      const gz = zlib.gzipSync(bytes, { level: 9 }).length;
      total += gz;
      rows.push(`  ${p.padEnd(28)} ${String(bytes.length).padStart(9)} B  gzip ${String(gz).padStart(8)} B`);
    }
    console.log('Payload (files one visit loads, each counted once):');
    console.log(rows.join('\n'));
    console.log(`  total gzip ${total} B (${(total / 1000).toFixed(1)} KB), goal under ${GOAL_BYTES / 1000} KB: ${total < GOAL_BYTES ? 'met' : 'MISSED'}`);

    const gameTimes = await firstFrameTimes(browser, game.url, runs);
    const baseTimes = await firstFrameTimes(browser, baseline.url, runs);
    const fmt = (v) => v.map((t) => t.toFixed(0)).join(' ');
    console.log(`Navigation to first drawn frame, ${runs} cold loads each (ms):`);
    console.log(`  game      median ${median(gameTimes).toFixed(1)}  [${fmt(gameTimes)}]`);
    console.log(`  baseline  median ${median(baseTimes).toFixed(1)}  [${fmt(baseTimes)}]  (one canvas text)`);
  } finally {
    await browser.close();
    await game.close();
    await baseline.close();
    fs.rmSync(baseDir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`page-bench: ${e.message}`);
  process.exit(1);
});
