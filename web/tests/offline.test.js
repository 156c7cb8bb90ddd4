// The installed-app side of the page: a manifest with icons that load at their sizes, and a
// service worker that lets the game start and play again with the server gone and the network off.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

test('after one visit the game reloads and plays with no network', { timeout: 120000 }, async () => {
  const server = await h.startServer();
  let serverUp = true;
  const browser = await h.launch();
  try {
    const context = await browser.newContext(h.PHONE);
    const page = await context.newPage();
    const errors = await h.openGame(page, server.url);

    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      return Promise.all(manifest.icons.map(async (icon) => {
        const img = new Image();
        img.src = new URL(icon.src, location.href).href;
        await img.decode();
        return { sizes: icon.sizes, loaded: `${img.naturalWidth}x${img.naturalHeight}` };
      }));
    });
    assert.ok(icons.length >= 2);
    for (const icon of icons) assert.equal(icon.loaded, icon.sizes);

    // The worker has cached every file once it is active and controls the page.
    await h.reloadOffline(page, context, server);
    serverUp = false;
    assert.equal(await page.evaluate(() => fetch('never-cached.txt').then(() => 'reached', () => 'offline')), 'offline');
    // Both parts of the game come from the worker: the first frame's and the rest.
    await h.until(() => page.evaluate(() => document.body.dataset.rest === '1'), 'the rest of the game, offline');

    await h.chooseTwoCardGame(page, h.tap);
    await h.tap(page, 'button', 'Play');
    const cards = await h.answerAllCards(page, (text) => h.tapAnswer(page, text));
    assert.equal(cards.length, 2);
    const result = await h.summary(page);
    assert.equal(result.cards, '2');
    assert.equal(result.wrong, '0');
    // A failed fetch of an uncached file is logged by the browser itself; the game logged nothing.
    assert.deepEqual(errors.filter((e) => !/never-cached|ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(e)), []);

    // Play again restarts the same choices without the network.
    await h.tap(page, 'button', 'Play Again');
    await h.until(async () => h.question((await h.announced(page)).trim()), 'a card of the new game');

    // Turned to another phone's shape, the canvas fills it again (a new canvas height), and taps
    // still land on the widgets at their new places.
    await page.setViewportSize({ width: 360, height: 780 });
    await h.until(() => page.evaluate(() => {
      const r = document.getElementById('game').getBoundingClientRect();
      return r.width === 360 && r.height === 780;
    }), 'the canvas filling the new shape');
    await h.tap(page, 'button', '7');
    // The card's answer and the pad's display both show it (the cards of this game hold no 7).
    await h.until(async () => (await page.locator('#mirror [data-role="text"]', { hasText: /^7$/ }).count()) === 2,
      'the 7 typed on the card and the pad');
  } finally {
    await browser.close();
    if (serverUp) await server.close();
  }
});
