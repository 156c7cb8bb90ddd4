// How the page loads and talks: the wasm download starts beside the script's (preloaded, fetched
// once), and each entry of the game's log reaches the console in one call, however many lines it has
// (the deck's indented JSON among them).
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

test('the wasm is preloaded with the page and downloaded once', { timeout: 60000 }, async () => {
  const wasm = [];
  await shared.withGame({ ...h.PHONE, serviceWorkers: 'block' }, {
    prepare: async (page) => {
      page.on('request', (r) => { if (new URL(r.url()).pathname.endsWith('/flashcards.wasm')) wasm.push(r.url()); });
    },
  }, async ({ page, errors }) => {
    const preload = await page.evaluate(() => {
      const link = document.querySelector('link[rel="preload"][href="flashcards.wasm"]');
      return link && { as: link.getAttribute('as'), crossOrigin: link.crossOrigin };
    });
    assert.deepEqual(preload, { as: 'fetch', crossOrigin: 'anonymous' });
    assert.equal(wasm.length, 1, `wasm requests: ${wasm.join(', ')}`);
    assert.deepEqual(errors, []);
  });
});

test('each log entry is one console call, the dealt deck whole in its one', { timeout: 60000 }, async () => {
  const messages = [];
  await shared.withGame(h.PHONE, {
    prepare: async (page) => {
      page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
    },
  }, async ({ page, errors }) => {
    await h.tap(page, 'checkbox', '3');
    await h.until(async () => (await h.checked(page, '3')) === 'true', 'number 3 chosen');
    await h.tap(page, 'checkbox', '+');
    await h.until(async () => (await h.checked(page, '+')) === 'true', 'addition chosen');
    await h.tap(page, 'button', 'Play');
    await h.until(async () => (await h.announced(page)).trim(), 'the first card');
    await h.until(() => messages.some((m) => m.text.includes('Shuffeled Deck: ')), 'the deck in the log');

    const prefix = '[info] Shuffeled Deck: ';
    const decks = messages.filter((m) => m.text.includes('Shuffeled Deck'));
    assert.equal(decks.length, 1, 'one call for the deck');
    assert.equal(decks[0].type, 'info');
    assert.ok(decks[0].text.startsWith(prefix), decks[0].text.slice(0, 60));
    const json = decks[0].text.slice(prefix.length);
    assert.ok(json.split('\n').length > 13, 'indented: many lines in the one call');
    const cards = JSON.stringify(JSON.parse(json)).match(/"_firstNumber":3/g) || [];
    assert.equal(cards.length, 13, 'the whole deck of 13 cards');
    // No call carries a stray line of an entry: every message starts with its level.
    for (const m of messages) {
      if (m.type === 'info' || m.type === 'warning' || m.type === 'error') {
        assert.match(m.text, /^\[(info|warning|error)\] /, m.text.slice(0, 80));
      }
    }
    assert.deepEqual(errors, []);
  });
});
