// Takes the docs' phone pictures of the browser game: a 390 x 844 phone (pixel ratio 2) in Debian's
// chromium, walked through the players' panel, a name being typed, the title screen in French and in
// English, an answer being typed, a wrong answer with its feedback, a card giving its answer, and the
// summary. Needs the built page (make web-build).
//
//   node web/tools/screenshots.js --out docs/screenshots
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../tests/helpers.js');

function outDir(argv) {
  const at = argv.indexOf('--out');
  if (at < 0 || !argv[at + 1]) throw new Error('usage: screenshots.js --out DIR');
  return path.resolve(argv[at + 1]);
}

async function main() {
  const out = outDir(process.argv.slice(2));
  fs.mkdirSync(out, { recursive: true });
  const server = await h.startServer();
  const browser = await h.launch();
  try {
    const context = await browser.newContext({ ...h.PHONE, deviceScaleFactor: 2 });
    // A phone has voices to read aloud with; a headless browser has none, so some are stood in for.
    await context.addInitScript(() => {
      const voices = ['en-US', 'fr-FR', 'de-DE', 'es-ES'].map((lang) => ({ name: lang, lang, localService: true, default: false }));
      if (window.speechSynthesis) window.speechSynthesis.getVoices = () => voices;
    });
    const page = await context.newPage();
    await h.openGame(page, server.url);
    const shot = async (name) => {
      await page.screenshot({ path: path.join(out, `${name}.png`) });
      console.log(`screenshots: ${name}.png`);
    };
    const settle = (ms) => new Promise((r) => setTimeout(r, ms));

    await h.widget(page, 'checkbox', '7').waitFor({ state: 'attached' });
    await h.tap(page, 'button', 'Who is playing? Player 1');
    await settle(600);
    await shot('players_panel_phone');
    await h.tap(page, 'button', 'Add player');
    await page.locator('#name-entry').waitFor({ state: 'visible' });
    await page.keyboard.insertText('Léa');
    await settle(300);
    await shot('players_name_phone');
    await page.keyboard.press('Enter');
    await h.widget(page, 'button', 'Who is playing? Léa').waitFor({ state: 'attached' });
    await settle(500);
    await h.tap(page, 'button', 'Language: English');
    await settle(300);
    await shot('title_screen_fr_phone');
    for (const name of ['Langue\u00a0: Français', 'Sprache: Deutsch', 'Idioma: Español']) await h.tap(page, 'button', name);
    await h.widget(page, 'button', 'Language: English').waitFor({ state: 'attached' });
    await h.tap(page, 'checkbox', '7');
    await h.tap(page, 'checkbox', '×');
    await settle(300);
    await shot('title_screen_phone');

    await h.tap(page, 'button', 'Play');
    const card = await h.until(async () => h.question((await h.announced(page)).trim()), 'the first card');
    await settle(1200);
    const answer = String(h.solve(card));
    for (const digit of answer) await h.tap(page, 'button', digit);
    await settle(200);
    await shot('card_typing_phone');

    await h.tap(page, 'button', 'Clear');
    await h.tap(page, 'button', answer === '1' ? '2' : '1');
    await h.tap(page, 'button', 'Submit');
    await settle(180);
    await shot('card_wrong_phone');
    await h.tap(page, 'button', answer === '1' ? '2' : '1');
    await h.tap(page, 'button', 'Submit');
    await settle(1500);
    await shot('card_hint_phone');

    await h.answerAllCards(page, async (text) => {
      for (const digit of text) await h.tap(page, 'button', digit);
      await h.tap(page, 'button', 'Submit');
    }, { wrong: (a, i) => (i === 3 ? String(a + 1) : null) });
    await h.summary(page);
    await settle(300);
    await shot('summary_phone');
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(`screenshots: ${e.message}`);
  process.exit(1);
});
