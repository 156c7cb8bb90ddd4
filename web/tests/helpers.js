// Shared pieces of the browser tests: the built page on a local server, Debian's chromium through
// playwright-core, a phone-sized touch context, and ways to find and press the game's widgets
// through the accessibility mirror (never by guessing pixels).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { createServer } = require('../serve.js');

const ROOT = process.env.FC_WEB_ROOT || path.resolve(__dirname, '../../build-web');
// In English whatever the machine's locale: the game follows the browser's language.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale: 'en-US' };

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch (e) { /* try the next name */ }
  }
  throw new Error('no chromium on PATH: run scripts/install-deps.sh web');
}

/** Serves the built page (or the site in `root`) on a free loopback port. */
async function startServer(root = ROOT) {
  if (!fs.existsSync(path.join(root, root === ROOT ? 'index.html' : ''))) throw new Error(`no built page in ${root}: run make web-build`);
  const server = createServer(root);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}

function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
}

/**
 * The built page on a local server and one browser, shared by the calling file's tests: started
 * before the first, closed after the last. The tests read `server` and `browser` off the result, or
 * open the game with its `withGame`.
 */
function useServerAndBrowser() {
  const { before, after } = require('node:test');
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launch();
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.server) await shared.server.close();
  });
  /**
   * The game opened in a fresh browser context made with `contextOptions`: `prepare(page, context)`,
   * when given, runs before the game is loaded (init scripts, listeners), then
   * `body({ page, context, errors })`; the context is closed after, whatever happens.
   */
  shared.withGame = async (contextOptions, ...steps) => {
    const body = steps.pop();
    const { prepare } = steps[0] || {};
    const context = await shared.browser.newContext(contextOptions);
    try {
      const page = await context.newPage();
      if (prepare) await prepare(page, context);
      const errors = await openGame(page, shared.server.url);
      return await body({ page, context, errors });
    } finally {
      await context.close();
    }
  };
  return shared;
}

/** axe-core over the whole page; every violation, with the elements it names. */
async function violations(page) {
  const { AxeBuilder } = require('@axe-core/playwright');
  const result = await new AxeBuilder({ page }).analyze();
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

/** Polls `probe` until it returns a truthy value, which it then returns; fails naming `what`. */
async function until(probe, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const v = await probe();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? ` (${last.message})` : ''}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

function firstFrame(page) {
  return page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 20000 });
}

/** Opens the game and waits for its first drawn frame. Page errors fail the test at its end. */
async function openGame(page, url) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  await firstFrame(page);
  return errors;
}

/** Reloads the game and waits for its first drawn frame. */
async function reloadGame(page) {
  await page.reload();
  await firstFrame(page);
}

/**
 * Once the service worker controls the page: the server closed, the network off, and the game
 * reloaded from what the worker keeps.
 */
async function reloadOffline(page, context, server) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(() => page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker to control the page');
  await server.close();
  await context.setOffline(true);
  await reloadGame(page);
}

/** Waits until every change the game sent to IndexedDB is kept. */
function settled(page) {
  return page.evaluate(() => FlashRecord.settled(Module.recordHandle));
}

function widget(page, role, name) {
  return page.getByRole(role, { name, exact: true });
}

/** A finger tap on the canvas at the centre of the widget's mirror element. */
async function tap(page, role, name) {
  const box = await until(() => widget(page, role, name).boundingBox(), `${role} "${name}"`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

/** Keyboard focus on the widget's mirror element, then Enter (as a screen-reader user would). */
async function pressWithKeyboard(page, role, name) {
  const el = widget(page, role, name);
  await el.waitFor({ state: 'attached' });
  await el.focus();
  await page.keyboard.press('Enter');
}

/** Taps each digit of `text` on the pad, then Submit. */
async function tapAnswer(page, text) {
  for (const digit of text) await tap(page, 'button', digit);
  await tap(page, 'button', 'Submit');
}

/** Types each digit of `text`, held a moment as a person's finger does (frames run between its down and up), then Enter. */
async function typeAnswer(page, text) {
  for (const digit of text) await page.keyboard.press(digit, { delay: 50 });
  await page.keyboard.press('Enter');
}

function checked(page, name) {
  return widget(page, 'checkbox', name).getAttribute('aria-checked');
}

/**
 * The live region's text: the card waiting for an answer ("7 times 3", after a miss "Try again. 7
 * times 3"), the summary once the game is over, or "".
 */
function announced(page) {
  return page.locator('#announce').textContent();
}

const CARD = /(-?\d+) (plus|minus|times) (-?\d+)$/;

/** The question at the end of an announcement ("7 times 3"), or null when it announces none. */
function question(text) {
  const m = CARD.exec(text);
  return m ? m[0] : null;
}

function solve(card) {
  const m = CARD.exec(card);
  if (!m) throw new Error(`not a card: "${card}"`);
  const a = Number(m[1]), b = Number(m[3]);
  return m[2] === 'plus' ? a + b : m[2] === 'minus' ? a - b : a * b;
}

/**
 * Answers every card until the summary shows, entering each answer with `enter(text)` (digits,
 * then submit). `wrong(answer, index)` may give a wrong answer to enter first (null: none).
 * Returns the cards.
 */
async function answerAllCards(page, enter, { wrong = () => null } = {}) {
  const cards = [];
  for (;;) {
    const state = await until(async () => {
      if (await widget(page, 'button', 'Play Again').count()) return { done: true };
      const card = question((await announced(page)).trim());
      if (card) return { card };
      return null;
    }, 'a card or the summary');
    if (state.done) return cards;
    if (cards.length > 20) throw new Error('more cards than any game deals');
    const answer = solve(state.card);
    const mistake = wrong(answer, cards.length);
    if (mistake !== null) await enter(mistake);
    await enter(String(answer));
    cards.push(state.card);
    // Accepted: the region empties until the next card is dealt.
    await until(async () => (await announced(page)).trim() === '', `"${state.card}" accepted`);
  }
}

/**
 * The summary's value shown beside `caption`: the mirror's text element on the caption's row whose
 * centre lies right of the caption's.
 */
async function summaryValue(page, caption) {
  return page.evaluate((caption) => {
    const texts = [...document.querySelectorAll('#mirror [data-role="text"]')];
    const label = texts.find((t) => t.textContent === caption);
    if (!label) return null;
    const a = label.getBoundingClientRect();
    const value = texts.find((t) => {
      const b = t.getBoundingClientRect();
      return t !== label && b.left + b.right > a.left + a.right && Math.abs((b.top + b.bottom) / 2 - (a.top + a.bottom) / 2) < a.height / 2;
    });
    return value ? value.textContent : null;
  }, caption);
}

/** Waits for the summary and returns its three values (the time's caption names its unit). */
async function summary(page) {
  await widget(page, 'button', 'Play Again').waitFor({ state: 'attached', timeout: 20000 });
  return {
    time: await summaryValue(page, 'Time (seconds)'),
    cards: await summaryValue(page, 'Cards'),
    wrong: await summaryValue(page, 'Wrong answers'),
  };
}

/** Sets up the shortest game the title screen offers: number 1, subtraction, no negative answers. */
async function chooseTwoCardGame(page, press) {
  await press(page, 'checkbox', '1');
  await until(async () => (await checked(page, '1')) === 'true', 'number 1 chosen');
  await press(page, 'checkbox', '-');
  await until(async () => (await checked(page, '-')) === 'true', 'subtraction chosen');
}

module.exports = {
  PHONE, chromiumPath, startServer, launch, useServerAndBrowser, violations, until, openGame, reloadGame, reloadOffline,
  settled, widget, tap, tapAnswer, typeAnswer, pressWithKeyboard, checked, announced, question, solve, answerAllCards,
  summary, summaryValue, chooseTwoCardGame,
};
