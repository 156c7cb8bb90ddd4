// The child's path and a player's settings in the page: both reached from the title on a phone, their
// words in the mirror a screen reader reads, and axe-core finding nothing wrong on either.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

/** Waits until the button stops moving (a panel sliding into place). */
async function settled(page, name) {
  let last = null;
  await h.until(async () => {
    const box = await h.widget(page, 'button', name).boundingBox();
    const same = box && last && box.y === last.y;
    last = box;
    return same;
  }, `"${name}" in place`);
}

test('the path screen and a player\'s settings read well and pass axe on a phone', { timeout: 120000 }, async () => {
  await shared.withGame(h.PHONE, async ({ page, errors }) => {
    await h.tap(page, 'button', 'My path');
    await page.locator('#mirror').getByText('My path', { exact: true }).first().waitFor({ state: 'attached' });
    await h.widget(page, 'button', 'Back').waitFor({ state: 'attached' });
    assert.deepEqual(await h.violations(page), [], 'the path screen');
    await h.tap(page, 'button', 'Back');
    await h.widget(page, 'button', 'Who is playing? Player 1').waitFor({ state: 'attached' });

    await h.tap(page, 'button', 'Who is playing? Player 1');
    await settled(page, 'Settings');
    await h.tap(page, 'button', 'Settings');
    await page.locator('#mirror').getByText(/^Settings for /).first().waitFor({ state: 'attached' });
    assert.deepEqual(await h.violations(page), [], 'the settings view');
    assert.deepEqual(errors, []);
  });
});
