// The teacher's pages in headless Chromium at tablet size, against the real class server: logging
// in through the form, the class grid of 30 children and 100,000 cards by table and by strategy family,
// sorting it, a child's Progress, and every page free of axe-core violations and of requests to anywhere else.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const { violations } = require('./helpers.js');
const { haveServer, startClassServer, seedClass, logIn, TABLET } = require('./teacher-kit.js');

const skip = haveServer() ? false : 'no built flashcards-server (make build)';
let server, browser, seeded;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
}

before(async () => {
  if (skip) return;
  server = await startClassServer();
  seeded = await seedClass(server, { children: 30, cards: 100000 });
  browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

async function withTeacher(body) {
  const context = await browser.newContext(TABLET);
  const elsewhere = [];
  const page = await context.newPage();
  page.on('request', (r) => { if (!r.url().startsWith(server.url)) elsewhere.push(r.url()); });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  try {
    await logIn(page, server.url);
    await body(page);
    assert.deepStrictEqual(elsewhere, [], 'no request leaves the server');
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
}

test('every teacher page is axe-clean at tablet size', { skip }, async () => {
  await withTeacher(async (page) => {
    const classPage = `${server.url}/teacher/classes/${seeded.classId}`;
    for (const url of [`${server.url}/teacher/`, classPage, `${classPage}?op=2&view=families`,
      `${server.url}/teacher/children/${seeded.childIds[0]}`]) {
      await page.goto(url);
      assert.deepStrictEqual(await violations(page), [], url);
    }
    await page.goto(classPage);
    await Promise.all([page.waitForNavigation(), page.click('text=Show a class code')]);
    assert.match(await page.textContent('.code'), /^[2-9A-HJKMNP-Z]{8}$/);
    assert.deepStrictEqual(await violations(page), [], 'the class code page');
  });
  const context = await browser.newContext(TABLET);
  const page = await context.newPage();
  await page.goto(`${server.url}/teacher/login`);
  assert.deepStrictEqual(await violations(page), [], 'the login page');
  await context.close();
});

test('the class grid shows every child and sorts by a table', { skip }, async () => {
  await withTeacher(async (page) => {
    await page.goto(`${server.url}/teacher/classes/${seeded.classId}`);
    const rows = () => page.$$eval('#grid tbody tr', (trs) => trs.map((tr) => ({
      name: tr.cells[0].textContent,
      sevens: Number(tr.cells[8].dataset.v),
    })));
    const before = await rows();
    assert.strictEqual(before.length, 30);
    assert.ok(await page.$('#grid td.s-fluent'), 'some table is fluent');
    assert.ok(await page.$('#grid td.s-learning'), 'some table is still being learnt');
    const sevens = page.locator('#grid thead th').nth(8);
    await sevens.locator('button').click();
    assert.strictEqual(await sevens.getAttribute('aria-sort'), 'ascending');
    await sevens.locator('button').click();
    assert.strictEqual(await sevens.getAttribute('aria-sort'), 'descending');
    const after = await rows();
    const wanted = [...before].sort((a, b) => b.sevens - a.sevens).map((r) => r.sevens);
    assert.deepStrictEqual(after.map((r) => r.sevens), wanted);
    assert.deepStrictEqual(new Set(after.map((r) => r.name)), new Set(before.map((r) => r.name)));
  });
});

test('the grid by strategy family is reached from the tables, shows the families in teaching order and sorts', { skip }, async () => {
  await withTeacher(async (page) => {
    await page.goto(`${server.url}/teacher/classes/${seeded.classId}`);
    await Promise.all([page.waitForNavigation(), page.click('text=By strategy family')]);
    assert.match(page.url(), /view=families/);
    assert.strictEqual(await page.textContent('#grid-title'), 'Multiplication: fluent facts by strategy family');
    const families = await page.$$eval('#grid thead th[data-family]', (ths) => ths.map((th) => th.dataset.family));
    assert.deepStrictEqual(families, ['mul.zero_one', 'mul.two', 'mul.ten', 'mul.five', 'mul.three', 'mul.four',
      'mul.squares', 'mul.nine', 'mul.six', 'mul.eight', 'mul.seven']);
    const rows = () => page.$$eval('#grid tbody tr', (trs) => trs.map((tr) => ({
      name: tr.cells[0].textContent,
      twos: Number(tr.cells[2].dataset.v),
      bands: Array.from(tr.cells).slice(1).map((td) => td.className),
    })));
    const before = await rows();
    assert.strictEqual(before.length, 30);
    const bands = new Set(before.flatMap((r) => r.bands));
    assert.ok(bands.size >= 3, `cells of several shares: ${[...bands]}`);
    const twos = page.locator('#grid thead th').nth(2);
    await twos.locator('button').click();
    await twos.locator('button').click();
    assert.strictEqual(await twos.getAttribute('aria-sort'), 'descending');
    const after = await rows();
    assert.deepStrictEqual(after.map((r) => r.twos), [...before].sort((a, b) => b.twos - a.twos).map((r) => r.twos));
    // Another operation keeps the view; the tables are one tap away.
    await Promise.all([page.waitForNavigation(), page.click('nav[aria-label=Operation] >> text=Addition')]);
    assert.match(page.url(), /op=0&view=families/);
    await Promise.all([page.waitForNavigation(), page.click('text=By table')]);
    assert.strictEqual(await page.textContent('#grid-title'), 'Addition: fluent facts by table');
  });
});

test("a child's Progress grid colours each fact met", { skip }, async () => {
  await withTeacher(async (page) => {
    await page.goto(`${server.url}/teacher/children/${seeded.childIds[0]}`);
    const cells = await page.$$eval('table.progress td', (tds) => tds.map((td) => td.className));
    assert.strictEqual(cells.length, 121, 'every × fact up to 10 × 10');
    assert.ok(cells.every((c) => c !== 's-unseen'), 'the seeded child met every fact');
  });
});
