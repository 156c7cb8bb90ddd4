// The learning record in the browser: the store contract on IndexedDB across a reload; a completed
// card kept across a reload, online and offline; a database from a newer version moved aside.
'use strict';
const assert = require('node:assert/strict');
const path = require('path');
const { test, before, after } = require('node:test');
const h = require('./helpers.js');

const CONTRACT = process.env.FC_WEB_CONTRACT || path.resolve(__dirname, '../../build-web/obj/record-contract-site');
const DATABASES = 9;  // the contract's eight scenarios and its filled record

let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

/** The current profile's record as the game holds it, as CSV rows (header first). */
async function recordRows(page) {
  const csv = await page.evaluate(() => Module.ccall('fc_web_record_csv', 'string', [], []));
  return csv.split('\r\n').filter((l) => l !== '');
}

/** Plays the first card of the two-card game: one wrong answer, then the right one. */
async function playOneCard(page) {
  await h.chooseTwoCardGame(page, h.tap);
  await h.tap(page, 'button', 'Play');
  const card = (await h.until(async () => (await h.announced(page)).trim(), 'the first card')).trim();
  const answer = h.solve(card);
  await h.tapAnswer(page, String(answer + 1));
  await h.tapAnswer(page, String(answer));
  await h.until(async () => (await h.announced(page)).trim() === '', `"${card}" accepted`);
  await h.until(async () => (await recordRows(page)).length === 3, 'the card in the record');
  return { card, answer };
}

function checkRows(rows, { card, answer }) {
  assert.equal(rows[0], 'date and time,profile,first number,operator,second number,typed value,result,seconds,game id,game kind,family');
  const second = /minus (\d+)$/.exec(card)[1];
  assert.match(rows[1], new RegExp(`^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3},Player 1,1,-,${second},${answer + 1},wrong,\\d+\\.\\d{3},1,normal,sub\\.[a-z_]+$`));
  assert.match(rows[2], new RegExp(`,Player 1,1,-,${second},${answer},right,\\d+\\.\\d{3},1,normal,sub\\.[a-z_]+$`));
  const seconds = rows.slice(1).map((r) => Number(r.split(',')[7]));
  assert.ok(seconds[0] > 0 && seconds[1] > seconds[0], `seconds ${seconds}`);
}

test('the record store contract holds on IndexedDB and every scenario reads back after a reload', { timeout: 120000 }, async () => {
  const server = await h.startServer(CONTRACT);
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${server.url}runner.html?phase=fill&count=${DATABASES}`);
    const filled = await h.until(() => page.evaluate(() => window.contractReport), 'the fill run');
    assert.equal(filled.cases + 1, DATABASES);
    assert.deepEqual(filled.failures, []);
    assert.equal(await page.evaluate(() => window.settled().then(() => 'kept')), 'kept');

    await page.goto(`${server.url}runner.html?phase=check&count=${DATABASES}`);
    const checked = await h.until(() => page.evaluate(() => window.contractReport), 'the check run');
    assert.deepEqual(checked.failures, []);
    assert.equal(checked.dumps.length, filled.cases);
    for (let i = 0; i < filled.cases; i++) assert.equal(checked.dumps[i], filled.dumps[i], `scenario ${i} as IndexedDB kept it`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('a completed card is kept across a reload, and across a reload offline', { timeout: 120000 }, async () => {
  const server = await h.startServer();
  let serverUp = true;
  const context = await browser.newContext(h.PHONE);
  try {
    const page = await context.newPage();
    const errors = await h.openGame(page, server.url);
    const played = await playOneCard(page);
    checkRows(await recordRows(page), played);
    await h.settled(page);

    await h.reloadGame(page);
    const rows = await recordRows(page);
    assert.equal(rows.length, 3);
    checkRows(rows, played);

    // Offline: the service worker serves the page, IndexedDB keeps the cards.
    await h.reloadOffline(page, context, server);
    serverUp = false;
    assert.equal((await recordRows(page)).length, 3, 'the first game, read offline');
    await h.tap(page, 'checkbox', '1');
    await h.tap(page, 'checkbox', '-');
    await h.tap(page, 'button', 'Play');
    const card = (await h.until(async () => (await h.announced(page)).trim(), 'a card offline')).trim();
    await h.tapAnswer(page, String(h.solve(card)));
    await h.until(async () => (await recordRows(page)).length === 4, 'the offline card in the record');
    await h.settled(page);
    await h.reloadGame(page);
    const offline = await recordRows(page);
    assert.equal(offline.length, 4);
    assert.match(offline[3], /,right,\d+\.\d{3},2,normal,sub\.[a-z_]+$/);
    assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(e)), []);
  } finally {
    await context.close();
    if (serverUp) await server.close();
  }
});

test('a record from a newer version is moved aside whole and a fresh record starts', { timeout: 120000 }, async () => {
  const server = await h.startServer();
  const context = await browser.newContext(h.PHONE);
  try {
    const page = await context.newPage();
    await h.openGame(page, server.url);
    // A later version of the page upgrades the record (the open game lets go of it when asked).
    await page.evaluate(() => new Promise((resolve, reject) => {
      const r = indexedDB.open('flashcards-record', 99);
      r.onupgradeneeded = () => r.result.createObjectStore('future', { keyPath: 'k' });
      r.onsuccess = () => {
        const tx = r.result.transaction('future', 'readwrite');
        tx.objectStore('future').put({ k: 1, note: 'kept by a newer page' });
        tx.oncomplete = () => { r.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
      r.onerror = () => reject(r.error);
    }));

    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await h.reloadGame(page);
    const warning = await h.until(() => warnings.find((w) => w.includes('newer version')), 'the warning');
    const moved = /moved to (flashcards-record\.newer-\d{8}-\d{6}) and a fresh record starts\.$/.exec(warning);
    assert.ok(moved, warning);
    assert.match(warning, /^\[warning\] The learning record flashcards-record was made by a newer version of Flash Cards; /);

    const aside = await page.evaluate((name) => new Promise((resolve, reject) => {
      const r = indexedDB.open(name);
      r.onsuccess = () => {
        const db = r.result;
        const get = db.transaction('future').objectStore('future').get(1);
        get.onsuccess = () => { resolve({ version: db.version, row: get.result, stores: [...db.objectStoreNames] }); db.close(); };
        get.onerror = () => reject(get.error);
      };
      r.onerror = () => reject(r.error);
    }), moved[1]);
    assert.equal(aside.version, 99);
    assert.deepEqual(aside.row, { k: 1, note: 'kept by a newer page' });
    assert.ok(aside.stores.includes('profiles'));

    // The fresh record works: a card played now is kept.
    const played = await playOneCard(page);
    checkRows(await recordRows(page), played);
    assert.equal(warnings.filter((w) => w.includes('learning record')).length, 1);
  } finally {
    await context.close();
    await server.close();
  }
});
