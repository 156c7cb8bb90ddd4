// Takes the docs' phone pictures of the browser game: a 390 x 844 phone (pixel ratio 2) in Debian's
// chromium, walked through the players' panel, a name being typed, the title screen in French and in
// English, an answer being typed, a wrong answer with its feedback, a card giving its answer, and the
// summary. Needs the built page (make web-build).
//
//   node web/tools/screenshots.js --out docs/screenshots
'use strict';
const h = require('../tests/helpers.js');
const { settle, takePhoneShots } = require('./phone-shots.js');

// A phone has voices to read aloud with; a headless browser has none, so some are stood in for.
function standInVoices() {
  const voices = ['en-US', 'fr-FR', 'de-DE', 'es-ES'].map((lang) => ({ name: lang, lang, localService: true, default: false }));
  if (window.speechSynthesis) window.speechSynthesis.getVoices = () => voices;
}

takePhoneShots('screenshots.js', async ({ page, shot }) => {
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
  await h.tapAnswer(page, answer === '1' ? '2' : '1');
  await settle(180);
  await shot('card_wrong_phone');
  await h.tapAnswer(page, answer === '1' ? '2' : '1');
  await settle(1500);
  await shot('card_hint_phone');

  await h.answerAllCards(page, (text) => h.tapAnswer(page, text), { wrong: (a, i) => (i === 3 ? String(a + 1) : null) });
  await h.summary(page);
  await settle(300);
  await shot('summary_phone');
}, { initScript: standInVoices });
