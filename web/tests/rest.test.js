// A screen at rest costs the phone nothing: the page asks for no animation frames on the title or on
// a card waiting for its answer, and a tap wakes it and is answered.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

// Counts every animation frame the page runs, whoever asked for it.
function countFrames(page) {
  return page.addInitScript(() => {
    window.__animationFrames = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
      window.__animationFrames += 1;
      callback(time);
    });
  });
}

const frames = (page) => page.evaluate(() => window.__animationFrames);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Waits until a half second passes without a frame; fails naming `what`. */
async function rest(page, what) {
  await h.until(async () => {
    const before = await frames(page);
    await pause(500);
    return (await frames(page)) === before;
  }, what);
}

/** Animation frames a second over `ms`. */
async function framesPerSecond(page, ms = 2000) {
  const before = await frames(page);
  await pause(ms);
  return ((await frames(page)) - before) * 1000 / ms;
}

test('the title and a waiting card ask for no animation frames, and a tap wakes the page', { timeout: 120000 }, async () => {
  await shared.withGame(h.PHONE, { prepare: countFrames }, async ({ page, errors }) => {
    assert.ok(await frames(page) > 0, 'the page ran frames to show the title');
    await rest(page, 'the title to rest');
    assert.equal(await framesPerSecond(page), 0, 'animation frames a second on the title at rest');

    // A tap is answered: the page wakes, the toggle turns on, and the page rests again.
    const woke = await frames(page);
    await h.tap(page, 'checkbox', '1');
    await h.until(async () => (await h.checked(page, '1')) === 'true', 'number 1 chosen');
    assert.ok(await frames(page) > woke, 'the tap woke the page');
    await h.tap(page, 'checkbox', '-');
    await h.until(async () => (await h.checked(page, '-')) === 'true', 'subtraction chosen');
    await rest(page, 'the title to rest again');

    await h.tap(page, 'button', 'Play');
    await h.until(async () => h.question((await h.announced(page)).trim()), 'the first card');
    await rest(page, 'the card to rest');
    assert.equal(await framesPerSecond(page), 0, 'animation frames a second on a waiting card');
    assert.deepEqual(errors, []);
  });
});
