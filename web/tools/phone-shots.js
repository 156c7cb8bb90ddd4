// What the docs' browser pictures share: the built page on a local server, Debian's chromium, a
// 390 x 844 phone at pixel ratio 2 with the game open, and the pictures written into the folder
// named by --out.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../tests/helpers.js');

const settle = (ms) => new Promise((r) => setTimeout(r, ms));

function outDir(tool, argv) {
  const at = argv.indexOf('--out');
  if (at < 0 || !argv[at + 1]) throw new Error(`usage: ${tool} --out DIR`);
  return path.resolve(argv[at + 1]);
}

/**
 * Opens the game on the phone and runs `take({ page, shot })`, where `shot(name)` writes
 * `name`.png; `initScript` runs in the page before its own scripts. A failure ends the process with
 * its reason and a non-zero status.
 */
function takePhoneShots(tool, take, { initScript } = {}) {
  const run = async () => {
    const out = outDir(tool, process.argv.slice(2));
    fs.mkdirSync(out, { recursive: true });
    const server = await h.startServer();
    const browser = await h.launch();
    try {
      const context = await browser.newContext({ ...h.PHONE, deviceScaleFactor: 2 });
      if (initScript) await context.addInitScript(initScript);
      const page = await context.newPage();
      await h.openGame(page, server.url);
      const shot = async (name) => {
        await page.screenshot({ path: path.join(out, `${name}.png`) });
        console.log(`screenshots: ${name}.png`);
      };
      await take({ page, shot });
    } finally {
      await browser.close();
      await server.close();
    }
  };
  run().catch((e) => {
    console.error(`screenshots: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { settle, takePhoneShots };
