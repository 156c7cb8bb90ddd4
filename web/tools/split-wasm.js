// Cuts the game's wasm in two: what the page runs up to its first frame and while the title screen
// rests (flashcards.wasm, the first download), and the rest (flashcards.deferred.wasm, which page.js
// fetches and compiles after the first frame). Which functions the first part needs is not guessed:
// the build's instrumented copy is loaded in Chromium in each of the game's languages, with the
// browser's voices and without, fresh and (in English) again on a record that has been played and
// set, on two screen shapes, and each function it ran stays in the first part.
//
//   node web/tools/split-wasm.js --game DIR --out DIR
//
// DIR (--game) holds the link's output: flashcards.js, flashcards.whole.wasm (the module to cut)
// and flashcards.wasm (the same, instrumented). --out gets flashcards.js, flashcards.wasm and
// flashcards.deferred.wasm, for build-site.js. Nothing is redone while the inputs are unchanged.
'use strict';
const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const WEB = path.resolve(__dirname, '..');
const FEATURES = ['--mvp-features', '--enable-exception-handling', '--enable-mutable-globals'];

function args(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i], value = argv[i + 1];
    if (!['--game', '--out'].includes(name) || value === undefined) throw new Error(`usage: split-wasm.js --game DIR --out DIR (bad argument ${name})`);
    out[name.slice(2)] = path.resolve(value);
  }
  if (!out.game || !out.out) throw new Error('usage: split-wasm.js --game DIR --out DIR');
  return out;
}

/** What the cut depends on: the module, its glue, the page that drives it, and this tool. */
function inputsHash(game) {
  const hash = crypto.createHash('sha256');
  const files = [path.join(game, 'flashcards.whole.wasm'), path.join(game, 'flashcards.js'), __filename,
    ...['index.html', 'page.js', 'record.js', 'speech.js'].map((f) => path.join(WEB, f))];
  for (const f of files) hash.update(f).update('\0').update(fs.readFileSync(f));
  return hash.digest('hex');
}

/** The instrumented module's profile of one page load: every function run up to now. */
function readProfile(page) {
  return page.evaluate(() => {
    const exports = Module.asm;
    const memory = Object.values(exports).find((v) => v instanceof WebAssembly.Memory);
    const size = 1 << 16;
    const at = Module._malloc(size);
    const written = exports.__write_profile(at, size);
    return Array.from(new Uint8Array(memory.buffer, at, written));
  });
}

/** Loads the page to its first frame, then lets the title rest and turns the screen, as a phone may. */
async function firstFrameAndRest(page, PHONE) {
  await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
  // The title's fade-in, then a turn to a wider shape and back: a resize lays the screen out again.
  await page.waitForTimeout(1500);
  await page.setViewportSize({ width: 800, height: 600 });
  await page.waitForTimeout(300);
  await page.setViewportSize(PHONE.viewport);
  await page.waitForTimeout(300);
}

/** Stands in for the browser's voices (a headless one has none): the title differs with a voice. */
function fakeVoices() {
  const voices = ['en-US', 'en-GB', 'fr-FR', 'de-DE', 'es-ES'].map((lang, i) => ({ name: `Voice ${lang}`, lang, localService: true, default: i === 0 }));
  window.SpeechSynthesisUtterance = class {
    constructor(text) { this.text = text; this.lang = ''; this.voice = null; this.rate = 1; }
  };
  window.speechSynthesis.getVoices = () => voices;
  window.speechSynthesis.speak = () => {};
  window.speechSynthesis.cancel = () => {};
}

/**
 * A record that has been used: a player with a name beyond ASCII, a two-card game with a miss, then
 * reading aloud turned on.
 */
async function useTheGame(page, h) {
  const name = 'Zoë "Bo" 🦊';
  await h.tap(page, 'button', 'Who is playing? Player 1');
  await h.tap(page, 'button', 'Add player');
  await page.locator('#name-entry').waitFor({ state: 'visible' });
  await page.keyboard.insertText(name);
  await page.keyboard.press('Enter');
  await h.widget(page, 'button', `Who is playing? ${name}`).waitFor({ state: 'attached', timeout: 20000 });
  await h.chooseTwoCardGame(page, h.tap);
  await h.tap(page, 'button', 'Play');
  await h.answerAllCards(page, (text) => h.tapAnswer(page, text), { wrong: (answer, i) => (i === 0 ? String(answer + 1) : null) });
  await h.settled(page);
  await page.reload();
  await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
  await h.tap(page, 'checkbox', 'Read aloud');
  await h.until(async () => (await h.checked(page, 'Read aloud')) === 'true', 'reading aloud on');
  await h.settled(page);
}

async function profileRuns(site, dir) {
  const h = require('../tests/helpers.js');
  const server = await h.startServer(site);
  const browser = await h.launch();
  const profiles = [];
  const failures = [];
  try {
    // The browser in each of the game's languages (and a regional variety), with voices and
    // without, on a first visit; then, in English, a second visit to a record that has been used.
    const visits = [];
    for (const locale of ['en-US', 'en-GB', 'fr-FR', 'de-DE', 'es-ES', 'es-MX']) {
      for (const voices of [false, true]) visits.push({ locale, voices, used: false });
    }
    visits.push({ locale: 'en-US', voices: true, used: true });
    for (const visit of visits) {
      const context = await browser.newContext({ ...h.PHONE, locale: visit.locale, serviceWorkers: 'block' });
      if (visit.voices) await context.addInitScript(fakeVoices);
      const page = await context.newPage();
      page.on('pageerror', (e) => failures.push(e.message));
      await page.goto(server.url);
      if (visit.used) {
        await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
        await useTheGame(page, h);
        await page.reload();
      }
      await firstFrameAndRest(page, h.PHONE);
      const file = path.join(dir, `${profiles.length}.prof`);
      fs.writeFileSync(file, Buffer.from(await readProfile(page)));
      profiles.push(file);
      await context.close();
    }
    if (failures.length) throw new Error(`the page failed while profiled: ${failures.join('; ')}`);
  } finally {
    await browser.close();
    await server.close();
  }
  return profiles;
}

async function split({ game, out }) {
  const stamp = path.join(out, 'split.stamp');
  const hash = inputsHash(game);
  const outputs = ['flashcards.js', 'flashcards.wasm', 'flashcards.deferred.wasm'].map((f) => path.join(out, f));
  if (fs.existsSync(stamp) && fs.readFileSync(stamp, 'utf8') === hash && outputs.every((f) => fs.existsSync(f))) return false;

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'fc-split-'));
  try {
    const { build } = require('./build-site.js');
    const site = path.join(work, 'site');
    await build({ game, out: site, compress: false });
    const profiles = await profileRuns(site, work);
    const merged = path.join(work, 'merged.prof');
    execFileSync('wasm-split', ['--merge-profiles', ...profiles, '-o', merged]);
    fs.mkdirSync(out, { recursive: true });
    // The placeholder map (flashcards.wasm.placeholders, not served) gives, for each slot the first
    // part calls the rest through, the function behind it: "N:F" for the runtime's "placeholder
    // function called: N", F counting flashcards.whole.wasm's own functions (its imports not
    // included; the link's symbol map counts the module before the last size pass, whose indexes
    // differ).
    execFileSync('wasm-split', ['--split', ...FEATURES, '--export-prefix=%', `--profile=${merged}`, '--placeholdermap',
      path.join(game, 'flashcards.whole.wasm'), '-o1', outputs[1], '-o2', outputs[2]]);
    // Each part once more through the size passes: the cut leaves some of them new work.
    for (const part of outputs.slice(1)) {
      execFileSync('wasm-opt', [...FEATURES, '-Oz', '--low-memory-unused', '--zero-filled-memory', part, '-o', part]);
    }
    fs.copyFileSync(path.join(game, 'flashcards.js'), outputs[0]);
    fs.writeFileSync(stamp, hash);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  return true;
}

if (require.main === module) {
  split(args(process.argv.slice(2))).then((done) => {
    if (done) console.log('split-wasm: the first part and the rest written');
  }).catch((e) => {
    console.error(`split-wasm: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { split };
