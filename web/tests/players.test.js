// Players on a phone: the chip says who is playing; a name is typed into a real input over the game's
// field (so the phone's keyboard, its input methods and emoji work), and the new player is there after
// a reload; the language a player picks is theirs across reloads (the page's lang attribute and its
// own words follow); their answers download as CSV; axe-core finds nothing wrong on the panel or the
// name field, in English and in German.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

function nameInput(page) {
  return page.locator('#name-entry');
}

/** Taps the player chip and waits for the panel to slide into place (its Done button at rest). */
async function openPanel(page, chip, done) {
  await h.tap(page, 'button', chip);
  let last = null;
  await h.until(async () => {
    const box = await h.widget(page, 'button', done).boundingBox();
    const same = box && last && box.y === last.y;
    last = box;
    return same;
  }, 'the players\' panel in place');
}

test('a player added on a phone is there after a reload, and their answers download', { timeout: 120000 }, async () => {
  await shared.withGame({ ...h.PHONE, acceptDownloads: true }, async ({ page, errors }) => {
    await openPanel(page, 'Who is playing? Player 1', 'Done');
    await page.locator('#mirror').getByText('Who is playing?', { exact: true }).waitFor({ state: 'attached' });
    assert.deepEqual(await h.violations(page), [], 'the players\' panel');

    await h.tap(page, 'button', 'Add player');
    const input = nameInput(page);
    await input.waitFor({ state: 'visible' });
    assert.equal(await input.getAttribute('aria-label'), 'Name');
    assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'name-entry');
    // The input lies over the game's field.
    const box = await input.boundingBox();
    assert.ok(box.width > 300 && box.height > 40 && box.y < 300, JSON.stringify(box));
    assert.deepEqual(await h.violations(page), [], 'the name field');

    // As a phone's keyboard does it: text inserted, not keys pressed; emoji included.
    await page.keyboard.insertText('Zoë 🦊');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.insertText(' "Bo"');
    await page.keyboard.press('Enter');
    await h.widget(page, 'button', 'Who is playing? Zoë "Bo"').waitFor({ state: 'attached', timeout: 20000 });
    await input.waitFor({ state: 'hidden' });
    await h.settled(page);

    await h.reloadGame(page);
    await h.widget(page, 'button', 'Who is playing? Zoë "Bo"').waitFor({ state: 'attached', timeout: 20000 });

    await openPanel(page, 'Who is playing? Zoë "Bo"', 'Done');
    const [download] = await Promise.all([page.waitForEvent('download'), h.tap(page, 'button', 'Download answers')]);
    assert.equal(download.suggestedFilename(), 'Zoë _Bo_ answers.csv');
    const fs = require('fs');
    const saved = fs.readFileSync(await download.path(), 'utf8');
    assert.equal(saved, await page.evaluate(() => Module.ccall('fc_web_record_csv', 'string', [], [])));
    assert.match(saved, /^date and time,profile,/);
    assert.deepEqual(errors, []);
  });
});

test('the language a player picks stays theirs, and the page speaks it', { timeout: 120000 }, async () => {
  await shared.withGame(h.PHONE, async ({ page, errors }) => {
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    await h.tap(page, 'button', 'Language: English');
    await h.tap(page, 'button', 'Langue\u00a0: Français');
    await h.until(async () => (await page.evaluate(() => document.documentElement.lang)) === 'de', 'lang="de"');
    assert.equal(await page.title(), 'Rechenkarten');
    assert.equal(await page.locator('h1').textContent(), 'Rechenkarten');
    await h.widget(page, 'button', 'Spielen').waitFor({ state: 'attached' });
    await h.settled(page);

    // The browser still prefers English; the player chose German.
    await h.reloadGame(page);
    await h.until(async () => (await page.evaluate(() => document.documentElement.lang)) === 'de', 'German again');
    await h.widget(page, 'button', 'Sprache: Deutsch').waitFor({ state: 'attached' });
    await openPanel(page, 'Wer spielt? Player 1', 'Fertig');
    await h.tap(page, 'button', 'Neu');
    await nameInput(page).waitFor({ state: 'visible' });
    assert.equal(await nameInput(page).getAttribute('aria-label'), 'Name');
    assert.deepEqual(await h.violations(page), [], 'the name field in German');
    await page.keyboard.press('Escape');
    await nameInput(page).waitFor({ state: 'hidden' });
    assert.deepEqual(errors, []);
  });
});

test('the page shows its own words in the browser\'s language before the game has loaded', { timeout: 60000 }, async () => {
  const context = await shared.browser.newContext({ ...h.PHONE, locale: 'es-ES' });
  try {
    const page = await context.newPage();
    // Hold the game back, so the page's loading message is what shows.
    await page.route('**/flashcards.js', () => {});
    await page.goto(shared.server.url, { waitUntil: 'domcontentloaded' });
    await h.until(async () => (await page.locator('#message-text').textContent()) === 'Cargando Tarjetas flash…', 'the Spanish loading message');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
    assert.equal(await page.title(), 'Tarjetas flash');
  } finally {
    await context.close();
  }
});
