// A whole game in a phone-sized Chromium: once with a finger on the canvas, once with the keyboard
// (mirror buttons focused and pressed with Enter, answers typed), checking the summary each time.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

function cardCountShown(page, count) {
  return page.locator('#mirror [data-role="text"]', { hasText: new RegExp(`^${count}$`) }).count();
}

test('a phone player taps through a whole game to the summary', { timeout: 120000 }, async () => {
  await shared.withGame(h.PHONE, async ({ page, errors }) => {

    // The page is one screen: the canvas spans the phone's width, crisp at its pixel ratio, and
    // nothing scrolls.
    const layout = await page.evaluate(() => {
      const c = document.getElementById('game');
      const r = c.getBoundingClientRect();
      return { cssWidth: r.width, pixelWidth: c.width, scroll: document.scrollingElement.scrollHeight, inner: innerHeight };
    });
    assert.equal(layout.cssWidth, 390);
    assert.equal(layout.pixelWidth, 390 * 3);
    assert.ok(layout.scroll <= layout.inner, `page scrolls: ${layout.scroll} > ${layout.inner}`);

    assert.equal(await h.widget(page, 'button', 'Play').isDisabled(), true, 'Play before any choice');
    await h.chooseTwoCardGame(page, h.tap);
    await h.until(() => cardCountShown(page, 2), 'the card count 2');
    assert.equal(await h.widget(page, 'button', 'Play').isDisabled(), false);
    await h.tap(page, 'button', 'Play');

    const cards = await h.answerAllCards(page, (text) => h.tapAnswer(page, text), { wrong: (answer, i) => (i === 0 ? String(answer + 1) : null) });
    assert.deepEqual([...cards].sort(), ['1 minus 0', '1 minus 1']);

    const result = await h.summary(page);
    assert.equal(result.cards, '2');
    assert.equal(result.wrong, '1');
    assert.match(result.time, /^\d\d\.\d$/);
    assert.ok(Number(result.time) > 0, `game time ${result.time}`);
    assert.deepEqual(errors, []);
  });
});

test('a keyboard player sets up, plays and leaves a game without touching the screen', { timeout: 120000 }, async () => {
  await shared.withGame(h.PHONE, async ({ page, errors }) => {
    await h.widget(page, 'checkbox', '1').waitFor({ state: 'attached' });

    // Tab walks into the mirror, as it would for a screen reader or a hardware keyboard.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('a11y')), true);

    await h.chooseTwoCardGame(page, h.pressWithKeyboard);
    // A second press turns a choice off again and the state follows.
    await h.pressWithKeyboard(page, 'checkbox', '-');
    await h.until(async () => (await h.checked(page, '-')) === 'false', 'subtraction off again');
    await h.pressWithKeyboard(page, 'checkbox', '-');
    await h.until(async () => (await h.checked(page, '-')) === 'true', 'subtraction on');
    await h.pressWithKeyboard(page, 'button', 'Play');
    await h.until(async () => (await h.announced(page)).trim() !== '', 'the first card');
    // The focus has moved from Play to the answer, so typing goes on from there.
    await h.until(() => page.evaluate(() => {
      const el = document.activeElement;
      return el && el.classList.contains('a11y') && el.dataset.role === 'text' && el.textContent === '0';
    }), 'the focus on the answer');
    await page.evaluate(() => document.activeElement && document.activeElement.blur());

    // The wrong answer 11 to "1 minus 0" is one key typed twice in quick succession: were a press
    // lost, it would read as the right answer 1 and the retry would not count.
    const cards = await h.answerAllCards(page, (text) => h.typeAnswer(page, text), {
      wrong: (answer) => (answer !== 0 ? `${answer}${answer}` : null),
    });
    assert.equal(cards.length, 2);
    const result = await h.summary(page);
    assert.equal(result.cards, '2');
    assert.equal(result.wrong, '1');
    assert.match(result.time, /^\d\d\.\d$/);

    // Back to the title screen, where the choices start again from nothing.
    await h.pressWithKeyboard(page, 'button', 'Main Menu');
    await h.until(async () => (await h.checked(page, '1')) === 'false', 'the title screen again');
    assert.deepEqual(errors, []);
  });
});
