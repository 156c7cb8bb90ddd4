// The game in two parts: the first frame comes from the first download alone, and a tap that needs
// the rest while it is still on its way says the game is getting ready, then is answered.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

test('a tap during the download of the rest is held, shown as getting ready, and answered', { timeout: 90000 }, async () => {
  let release;
  const released = new Promise((r) => { release = r; });
  const requests = [];
  const warnings = [];
  await shared.withGame({ ...h.PHONE, serviceWorkers: 'block' }, {
    prepare: async (page) => {
      page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
      page.on('request', (r) => requests.push(new URL(r.url()).pathname));
      // The rest arrives only when the test lets it.
      await page.route('**/flashcards.deferred.wasm', async (route) => {
        await released;
        await route.continue();
      });
    },
  }, async ({ page, errors }) => {
    assert.equal(await page.evaluate(() => document.body.dataset.rest), undefined, 'the first frame came without the rest');
    // The shortest game's choices and Play, tapped while the rest is on its way: held, in order.
    await h.tap(page, 'checkbox', '1');
    await h.tap(page, 'checkbox', '-');
    await h.tap(page, 'button', 'Play');
    const waiting = page.locator('#waiting');
    await waiting.waitFor({ state: 'visible' });
    assert.equal(await waiting.getAttribute('role'), 'status');
    assert.match(await waiting.textContent(), /Loading Flash Cards/);
    await page.waitForTimeout(500);
    assert.equal((await h.announced(page)).trim(), '', 'no card before the rest is in');
    assert.equal(await h.checked(page, '1'), 'false', 'nothing reached the game yet');

    release();
    const card = await h.until(async () => h.question((await h.announced(page)).trim()), 'the first card after the rest arrived');
    assert.ok(card);
    await waiting.waitFor({ state: 'hidden' });
    const cards = await h.answerAllCards(page, (text) => h.tapAnswer(page, text));
    assert.equal(cards.length, 2);
    assert.equal((await h.summary(page)).cards, '2');

    assert.equal(requests.filter((p) => p.endsWith('/flashcards.deferred.wasm')).length, 1, 'the rest fetched once');
    assert.deepEqual(warnings.filter((w) => /rest/.test(w)), [], 'never fetched synchronously nor retried');
    assert.deepEqual(errors, []);
  });
});

// The page's calls into the game that are no input, each during the download of the rest. None of
// them is in the first part: each waits for the rest, with no word of getting ready (nobody asked
// for anything), and reaches the game once it is in.
const NEWS = [
  {
    what: 'the browser listing its voices',
    fire: () => {
      window.__voices = [{ name: 'Test American', lang: 'en-US', localService: true, default: true }];
      window.speechSynthesis.dispatchEvent(new Event('voiceschanged'));
    },
    // The title's switch no longer says there is no voice.
    arrived: (page) => h.widget(page, 'checkbox', 'Read aloud').waitFor({ state: 'attached', timeout: 20000 }),
  },
  {
    what: 'the network coming back',
    fire: () => window.dispatchEvent(new Event('online')),
    arrived: async () => {},
  },
];

for (const news of NEWS) {
  test(`${news.what} during the download of the rest waits for it`, { timeout: 90000 }, async () => {
    let release;
    const released = new Promise((r) => { release = r; });
    const warnings = [];
    await shared.withGame({ ...h.PHONE, serviceWorkers: 'block' }, {
      prepare: async (page, context) => {
        // No voice at first, as a browser that lists its voices late.
        await context.addInitScript(() => {
          window.__voices = [];
          window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; } };
          window.speechSynthesis.getVoices = () => window.__voices;
          window.speechSynthesis.speak = () => {};
        });
        page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
        await page.route('**/flashcards.deferred.wasm', async (route) => {
          await released;
          await route.continue();
        });
      },
    }, async ({ page, errors }) => {
      await h.widget(page, 'checkbox', 'Read aloud. No voice for this language').waitFor({ state: 'attached' });
      // The rest is let through after a while whatever happens: a page that went to fetch it
      // synchronously would wait for it as long as it is held.
      await page.evaluate(`setTimeout(${news.fire.toString()}, 0)`);
      setTimeout(release, 1500);
      await page.waitForTimeout(500);
      assert.equal(await page.locator('#waiting').isVisible(), false, 'no word of getting ready');
      assert.equal(await page.evaluate(() => document.body.dataset.rest), undefined, 'the rest still on its way');
      await h.until(() => page.evaluate(() => document.body.dataset.rest === '1'), 'the rest');
      await news.arrived(page);
      assert.deepEqual(warnings.filter((w) => /rest/.test(w)), [], 'never fetched synchronously');
      assert.deepEqual(errors, []);
    });
  });
}
