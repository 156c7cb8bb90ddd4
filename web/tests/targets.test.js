// On a small phone (360 x 740 CSS px) every button and switch the mirror lists takes a finger: its
// box, which is where the game takes presses, is at least 44 x 44 CSS px, on the title screen, a
// card, the summary and Progress. The Progress grid drawn whole is finer than that: a tap on a cell
// magnifies the cells around it, and those are tapped at a finger's size.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();
const SMALL_PHONE = { ...h.PHONE, viewport: { width: 360, height: 740 }, deviceScaleFactor: 2 };
// A cell of the grid, as a screen reader names it ("7 × 8: learning").
const CELL = /^\d+ [+\u2212\u00d7] \d+: /;

/** The mirror's buttons and switches smaller than 44 CSS px either way, except those `skip` names. */
function small(page, skip = null) {
  return page.evaluate((skip) => [...document.querySelectorAll('#mirror button')]
    .filter((e) => !(skip && new RegExp(skip).test(e.textContent)))
    .map((e) => ({ name: e.textContent, box: e.getBoundingClientRect() }))
    .filter(({ box }) => box.width < 44 || box.height < 44)
    .map(({ name, box }) => `${name}: ${box.width.toFixed(1)} x ${box.height.toFixed(1)}`), skip && skip.source);
}

test('a small phone: every button, key and switch takes a finger', { timeout: 150000 }, async () => {
  await shared.withGame(SMALL_PHONE, async ({ page, errors }) => {
    await h.widget(page, 'checkbox', '1').waitFor({ state: 'attached' });
    assert.ok(await page.locator('#mirror button').count() >= 20, 'the title screen mirrored');
    assert.deepEqual(await small(page), [], 'the title screen');

    await h.chooseTwoCardGame(page, h.tap);
    await h.tap(page, 'button', 'Play');
    await h.until(async () => h.question((await h.announced(page)).trim()), 'the first card');
    await h.until(async () => (await h.widget(page, 'button', 'Quit').count()) === 1, 'the top bar uncovered');
    assert.deepEqual(await small(page), [], 'a card');
    await h.answerAllCards(page, (text) => h.tapAnswer(page, text));
    await h.summary(page);
    assert.deepEqual(await small(page), [], 'the summary');

    await h.tap(page, 'button', 'Main Menu');
    await h.tap(page, 'button', 'Progress');
    const cell = '1 \u2212 1: learning';
    await h.widget(page, 'button', cell).waitFor({ state: 'attached', timeout: 20000 });
    assert.deepEqual(await small(page, CELL), [], 'Progress, but for the whole grid\'s cells');
    await h.tap(page, 'button', cell);
    await h.widget(page, 'button', 'Whole grid').waitFor({ state: 'attached', timeout: 20000 });
    const magnified = await page.evaluate((source) => [...document.querySelectorAll('#mirror button')]
      .filter((e) => new RegExp(source).test(e.textContent)).length, CELL.source);
    assert.equal(magnified, 20, 'the cells around the one tapped');
    assert.deepEqual(await small(page), [], 'Progress, magnified');
    await h.tap(page, 'button', '2 \u2212 1: not played yet');
    await h.until(async () => /^2 \u2212 1 = 1 \u00b7 Not played/.test((await h.announced(page)).trim()),
      'the magnified fact tapped spoken');
    assert.deepEqual(await h.violations(page), []);
    assert.deepEqual(errors, []);
  });
});
