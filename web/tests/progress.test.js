// The Progress screen and the practice round in the browser, on a phone, with the same C++ as the
// desktop: a game with a wrong answer, the summary's fluent line, Progress from the title screen
// with the missed fact's cell named by its state for a screen reader, a tapped cell's answers spoken,
// no accessibility violation, the way back; offline after a reload, the record read from IndexedDB;
// the Practise button dealing the missed fact first; and a record IndexedDB cannot read, which
// Progress and Practise say rather than show as a child who never played.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

function texts(page) {
  return page.evaluate(() => [...document.querySelectorAll('#mirror [data-role="text"]')].map((e) => e.textContent));
}

/** The two-card game (1 - 0 and 1 - 1), the first card missed once. Returns the missed card. */
async function playWithAMiss(page) {
  await h.chooseTwoCardGame(page, h.tap);
  await h.tap(page, 'button', 'Play');
  await h.answerAllCards(page, async (text) => h.tapAnswer(page, text), {
    wrong: (answer, index) => {
      if (index !== 0) return null;
      return String(answer + 1);
    },
  });
  const log = await page.evaluate(() => Module.ccall('fc_web_record_csv', 'string', [], []));
  const wrongRow = log.split('\r\n').find((l) => l.includes(',wrong,'));
  return Number(wrongRow.split(',')[4]);
}

test('Progress on a phone: the missed fact marked and named, its answers spoken, accessible, offline', { timeout: 180000 }, async () => {
  await shared.withGame(h.PHONE, async ({ page, context, errors }) => {
    await h.widget(page, 'checkbox', '1').waitFor({ state: 'attached' });
    const missed = await playWithAMiss(page);
    await h.summary(page);
    assert.ok((await texts(page)).includes('Newly fluent facts: 0'), 'the summary counts the facts made fluent');

    await h.tap(page, 'button', 'Main Menu');
    await h.tap(page, 'button', 'Progress');
    const cell = `1 \u2212 ${missed}: learning, missed lately`;
    await h.widget(page, 'button', cell).waitFor({ state: 'attached', timeout: 20000 });
    const other = `1 \u2212 ${1 - missed}: learning`;
    assert.equal(await h.widget(page, 'button', other).count(), 1, 'met once, never missed');
    assert.equal(await h.checked(page, '\u2212'), 'true', 'the subtraction grid, last played, is shown');
    const shown = await texts(page);
    assert.ok(shown.includes('Player 1'), 'who is playing');
    assert.ok(shown.includes('2 cards on 1 day, 50% right first time'), `the chart's summary in ${shown}`);
    assert.deepEqual(await h.violations(page), []);

    await h.tap(page, 'button', cell);
    const said = await h.until(async () => (await h.announced(page)).trim(), 'the tapped fact spoken');
    assert.match(said, new RegExp(`^1 \u2212 ${missed} = ${1 - missed} \u00b7 Learning\\. Today: ${2 - missed}, then ${1 - missed} in \\d+\\.\\d s$`));

    // Offline, after a reload: the same screen from the record kept in IndexedDB.
    await h.settled(page);
    await context.setOffline(true);
    await h.reloadGame(page);
    await h.tap(page, 'button', 'Progress');
    await h.widget(page, 'button', cell).waitFor({ state: 'attached', timeout: 20000 });
    await h.tap(page, 'button', 'Back');
    await h.widget(page, 'button', 'Practise').waitFor({ state: 'attached', timeout: 20000 });
    await context.setOffline(false);
    assert.deepEqual(errors, []);
  });
});

test('Practise deals the missed fact first, and says so when there is nothing to practise', { timeout: 150000 }, async () => {
  await shared.withGame(h.PHONE, async ({ page, errors }) => {
    await h.widget(page, 'button', 'Practise').waitFor({ state: 'attached' });
    await h.tap(page, 'button', 'Practise');
    assert.equal(await h.until(async () => (await h.announced(page)).trim(), 'the word on an empty record'),
      'Play a game first: then Practise deals the cards you need.');
    assert.equal(await h.widget(page, 'button', 'Play').count(), 1, 'still the title screen');

    const missed = await playWithAMiss(page);
    await h.tap(page, 'button', 'Main Menu');
    await h.tap(page, 'button', 'Practise');
    const first = await h.until(async () => h.question((await h.announced(page)).trim()), 'the first practice card');
    assert.equal(first, `1 minus ${missed}`);
    assert.deepEqual(errors, []);
  });
});

test('A record that cannot be read: Progress and Practise say so instead of an empty grid', { timeout: 120000 }, async () => {
  await shared.withGame(h.PHONE, {
    prepare: async (page, context) => {
      await context.addInitScript(() => {
        IDBFactory.prototype.open = function () { throw new DOMException('the disk gave way', 'UnknownError'); };
      });
    },
  }, async ({ page }) => {
    const unreadable = 'The record of answers could not be read.';
    await h.tap(page, 'button', 'Progress');
    await h.until(async () => (await texts(page)).includes(unreadable), 'the reason on Progress');
    assert.equal(await h.widget(page, 'button', '1 + 0: not played yet').count(), 0, 'no grid of facts never played');
    await h.tap(page, 'button', 'Back');
    await h.tap(page, 'button', 'Practise');
    assert.equal(await h.until(async () => (await h.announced(page)).trim(), 'the word from Practise'), unreadable);
    assert.equal(await h.widget(page, 'button', 'Play').count(), 1, 'no round dealt: still the title screen');
  });
});
