// Cuts the game's wasm in two: what the page runs up to its first frame and while the title screen
// rests (flashcards.wasm, the first download), and the rest (flashcards.deferred.wasm, which page.js
// fetches and compiles after the first frame). Which functions the first part needs is not guessed:
// the build's instrumented copy is loaded in Chromium, fresh and again with its record kept (a
// second visit), on two screen shapes, and each function it ran stays in the first part.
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

async function profileRuns(site, dir) {
  const { launch, startServer, PHONE } = require('../tests/helpers.js');
  const server = await startServer(site);
  const browser = await launch();
  const profiles = [];
  try {
    const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    const page = await context.newPage();
    const failures = [];
    page.on('pageerror', (e) => failures.push(e.message));
    for (const visit of ['first', 'second']) {
      if (visit === 'first') await page.goto(server.url);
      else await page.reload();
      await page.waitForSelector('body[data-first-frame]', { state: 'attached', timeout: 60000 });
      // The title's fade-in, then a turn to a wider shape and back: a resize lays the screen out again.
      await page.waitForTimeout(1500);
      await page.setViewportSize({ width: 800, height: 600 });
      await page.waitForTimeout(300);
      await page.setViewportSize(PHONE.viewport);
      await page.waitForTimeout(300);
      // The record's writes of the first visit are kept before the second.
      await page.evaluate(() => window.FlashRecord && Module.recordHandle && FlashRecord.settled(Module.recordHandle));
      const file = path.join(dir, `${visit}.prof`);
      fs.writeFileSync(file, Buffer.from(await readProfile(page)));
      profiles.push(file);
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
    await build({ game, out: site });
    const profiles = await profileRuns(site, work);
    const merged = path.join(work, 'merged.prof');
    execFileSync('wasm-split', ['--merge-profiles', ...profiles, '-o', merged]);
    fs.mkdirSync(out, { recursive: true });
    execFileSync('wasm-split', ['--split', ...FEATURES, '--export-prefix=%', `--profile=${merged}`,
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
