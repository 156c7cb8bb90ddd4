// The game on a tall phone, as a child and a screen-reader user meet it: axe-core finds no
// accessibility violation on the title screen, a card, a wrong answer or the summary; the canvas fills
// the whole screen in one colour from edge to edge (dimmed with the summary); there is no debug size
// switch; a tapped key keeps no hover shade; two fingers may zoom but quick taps never do; the card's
// question comes before the pad in reading order; a wrong answer and the end of the game are spoken;
// keys and answers sound, and the sound switch silences them.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

/** The canvas's own pixel at a point given in CSS pixels of the viewport. */
function canvasPixel(page, x, y) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    const px = Math.round(((x - r.left) / r.width) * c.width), py = Math.round(((y - r.top) / r.height) * c.height);
    return [...c.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)];
  }, [x, y]);
}

/** The page's background colour, as r, g, b. */
function pageColour(page) {
  return page.evaluate(() => getComputedStyle(document.body).backgroundColor.match(/\d+/g).slice(0, 3).map(Number));
}

test('a tall phone: filled, accessible, spoken and free of stuck hovers', { timeout: 150000 }, async () => {
  await shared.withGame(h.PHONE, async ({ page, errors }) => {
    await h.widget(page, 'checkbox', '1').waitFor({ state: 'attached' });

    // Pinch zoom stays possible; one finger never zooms or scrolls the page.
    const touch = await page.evaluate(() => ({
      viewport: document.querySelector('meta[name="viewport"]').content,
      canvas: getComputedStyle(document.getElementById('game')).touchAction,
    }));
    assert.doesNotMatch(touch.viewport, /user-scalable=no|maximum-scale/);
    assert.equal(touch.canvas, 'pinch-zoom');

    // The canvas fills the phone: no bands above or below, the title at the top.
    const stage = await page.evaluate(() => {
      const r = document.getElementById('game').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
    });
    assert.deepEqual(stage, { top: 0, bottom: 844, left: 0, right: 390 });
    const title = await h.until(() => page.getByText('Flash Cards', { exact: true }).last().boundingBox(), 'the title');
    assert.ok(title.y < 60, `the title at the top, not ${title.y} px down`);
    const backdrop = await canvasPixel(page, 5, 420);
    assert.deepEqual(await pageColour(page), backdrop, 'the page around the canvas in the game\'s background');
    assert.deepEqual(await h.violations(page), [], 'the title screen');

    await h.chooseTwoCardGame(page, h.tap);
    await h.until(async () => (await page.getByText('Pick a number and an operator').count()) === 0, 'the hint gone');
    // Count the Web Audio voices the game starts from here on.
    await page.evaluate(() => {
      const a = Module.page.audio;
      const play = a.play.bind(a);
      window.voicesStarted = 0;
      a.play = (...args) => { window.voicesStarted++; return play(...args); };
    });
    await h.tap(page, 'button', 'Play');
    const first = await h.until(async () => h.question((await h.announced(page)).trim()), 'the first card');
    await h.until(async () => (await h.widget(page, 'checkbox', 'Sound on').count()) === 1, 'the sound switch');
    await h.until(async () => (await h.widget(page, 'button', 'Quit').count()) === 1, 'the top bar uncovered');
    assert.equal(await h.widget(page, 'checkbox', 'Small').count(), 0, 'no debug size switch on a phone');

    // Reading order: the card's question, then the pad.
    const order = await page.evaluate(() => [...document.querySelectorAll('#mirror > *')].map((e) => e.textContent));
    const operator = order.indexOf('-');
    assert.ok(operator >= 0 && operator < order.indexOf('7'), `card before pad: ${order.join(' | ')}`);
    assert.deepEqual(await h.violations(page), [], 'a card');

    // The key that was tapped keeps no hover shade; a wrong answer is heard.
    const answer = h.solve(first);
    await h.tap(page, 'button', '5');
    const key5 = await h.widget(page, 'button', '5').boundingBox();
    const key4 = await h.widget(page, 'button', '4').boundingBox();
    await h.until(async () => {
      const a = await canvasPixel(page, key5.x + 8, key5.y + key5.height / 2);
      const b = await canvasPixel(page, key4.x + 8, key4.y + key4.height / 2);
      return a.join() === b.join();
    }, 'the tapped key back to its plain face');
    assert.notEqual(answer, 5);
    await h.until(() => page.evaluate(() => window.voicesStarted >= 1), 'the key tap heard');
    await h.tap(page, 'button', 'Submit');
    await h.until(async () => (await h.announced(page)).startsWith('Try again! '), '"Try again" spoken');
    await h.until(async () => (await page.locator('#mirror').getByText('Try again!', { exact: true }).count()) === 1,
      'the caption in the mirror');
    assert.deepEqual(await h.violations(page), [], 'a wrong answer');

    await h.until(() => page.evaluate(() => window.voicesStarted >= 2), 'the wrong answer heard');

    // Two quick taps on a key type twice and zoom nothing; with the sound off they are silent.
    await h.tap(page, 'checkbox', 'Sound on');
    await h.until(async () => (await h.widget(page, 'checkbox', 'Sound off').count()) === 1, 'the sound off');
    const heard = await page.evaluate(() => window.voicesStarted);
    await h.tap(page, 'button', '1');
    await h.tap(page, 'button', '1');
    await h.until(async () => (await page.locator('#mirror [data-role="text"]', { hasText: /^11$/ }).count()) > 0, '11 typed');
    assert.equal(await page.evaluate(() => visualViewport.scale), 1);
    assert.equal(await page.evaluate(() => window.voicesStarted), heard, 'no sound while it is off');
    await h.tap(page, 'checkbox', 'Sound off');
    await h.tap(page, 'button', 'Clear');

    const cards = await h.answerAllCards(page, (text) => h.tapAnswer(page, text));
    assert.equal(cards.length, 2);
    const result = await h.summary(page);
    assert.equal(result.wrong, '1');
    const spoken = await h.until(async () => {
      const t = (await h.announced(page)).trim();
      return /^Keep going!/.test(t) ? t : null;
    }, 'the summary spoken');
    assert.match(spoken, /^Keep going! 2 cards in \d+ seconds, 1 wrong answer\.$/);
    // The dim layer reaches the page around the canvas too.
    await h.until(async () => (await pageColour(page)).join() === (await canvasPixel(page, 5, 5)).join(), 'the page dimmed');
    assert.notDeepEqual(await pageColour(page), backdrop);
    assert.deepEqual(await h.violations(page), [], 'the summary');
    assert.deepEqual(errors, []);
  });
});
