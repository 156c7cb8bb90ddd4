// The teacher's class grid for 30 children and 100,000 cards: from navigation to first paint in
// headless Chromium on loopback, at tablet size. Beside it, in the same run and the same browser,
// its anchor: the very same page saved as a static file and served by the same server, which
// paints as soon as the bytes arrive (what is left over is the server working the grid out).
//
//   node web/bench/teacher-grid-bench.js [--runs N] [--cards N] [--children N] [--screenshots DIR]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { haveServer, startClassServer, seedClass, logIn, TABLET, BINARY } = require('../tests/teacher-kit.js');

function args() {
  const o = { runs: 15, cards: 100000, children: 30, screenshots: '' };
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    const key = a[i].replace(/^--/, '');
    if (!(key in o)) throw new Error(`unknown option ${a[i]}`);
    o[key] = key === 'screenshots' ? path.resolve(a[i + 1]) : Number(a[i + 1]);
  }
  return o;
}

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function firstPaint(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  return page.evaluate(() => new Promise((resolve) => {
    // Paint entries are queued a frame after the paint: waited for, up to a second.
    const done = (entries) => {
      const p = entries.find((e) => e.name === 'first-contentful-paint');
      if (p) resolve(p.startTime);
    };
    new PerformanceObserver((list) => done(list.getEntries())).observe({ type: 'paint', buffered: true });
    setTimeout(() => resolve(NaN), 1000);
  }));
}

async function main() {
  const o = args();
  if (!haveServer()) throw new Error(`no ${BINARY}: run make build`);
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'fc-grid-anchor-'));
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>anchor</title>');
  const server = await startClassServer(['--web', site]);
  const chromiumPath = process.env.CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
  try {
    const t0 = Date.now();
    const seeded = await seedClass(server, { children: o.children, cards: o.cards });
    console.log(`seeded ${o.children} children and ${o.cards} cards in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    const context = await browser.newContext(TABLET);
    const page = await context.newPage();
    await logIn(page, server.url);
    const grid = `${server.url}/teacher/classes/${seeded.classId}`;
    // The anchor: the grid's own bytes, as a file.
    const html = await (await context.request.get(grid)).text();
    fs.writeFileSync(path.join(site, 'index.html'), html);
    const anchor = `${server.url}/play/`;
    const times = { grid: [], anchor: [] };
    for (let i = 0; i < o.runs; i++) {
      // Alternated, so both meet the same machine.
      times.grid.push(await firstPaint(page, grid));
      times.anchor.push(await firstPaint(page, anchor));
    }
    const bytes = Buffer.byteLength(html);
    console.log(`class grid (${o.children} children, ${o.cards} cards, ${(bytes / 1024).toFixed(0)} KiB of HTML), ` +
      `navigation to first contentful paint over ${o.runs} runs:`);
    for (const [name, v] of Object.entries(times)) {
      console.log(`  ${name.padEnd(7)} median ${median(v).toFixed(1)} ms  min ${Math.min(...v).toFixed(1)}  max ${Math.max(...v).toFixed(1)}`);
    }
    console.log(`  the server's share: ${(median(times.grid) - median(times.anchor)).toFixed(1)} ms; goal: grid under 200 ms`);

    if (o.screenshots) {
      const shots = [
        ['teacher_login.png', `${server.url}/teacher/login`, false],
        ['teacher_classes.png', `${server.url}/teacher/`, true],
        ['teacher_class_grid.png', grid, true],
        ['teacher_child_progress.png', `${server.url}/teacher/children/${seeded.childIds[3]}`, true],
      ];
      for (const [file, url, loggedIn] of shots) {
        const ctx = loggedIn ? context : await browser.newContext(TABLET);
        const p = loggedIn ? page : await ctx.newPage();
        await p.goto(url);
        await p.screenshot({ path: path.join(o.screenshots, file), fullPage: false });
        if (!loggedIn) await ctx.close();
        console.log(`wrote ${path.join(o.screenshots, file)}`);
      }
    }
    await context.close();
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(site, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
