// Takes the docs' phone pictures of the Progress screen in the browser: a 390 x 844 phone (pixel
// ratio 2) in Debian's chromium plays a few real games first, so the record holds every state (the
// 7 times table three times with 7 x 8 and 7 x 6 missed and 7 x 7 and 7 x 9 answered slowly, the
// 8 times table once, a game of additions), then opens Progress's multiplication grid and taps 7 x 8. Takes a few
// minutes: the games are played at a child's pace. Needs the built page (make web-build).
//
//   node web/tools/progress-screenshots.js --out docs/screenshots
'use strict';
const h = require('../tests/helpers.js');
const { settle, takePhoneShots } = require('./phone-shots.js');

/** One game from the title screen: the toggles, Play, every card (misses and slow ones as asked). */
async function play(page, toggles, { miss = [], slow = [] } = {}) {
  for (const t of toggles) await h.tap(page, 'checkbox', t);
  await h.tap(page, 'button', 'Play');
  for (let n = 0; n < 30; n++) {
    const state = await h.until(async () => {
      if (await h.widget(page, 'button', 'Play Again').count()) return { done: true };
      const card = h.question((await h.announced(page)).trim());
      return card ? { card } : null;
    }, 'a card or the summary');
    if (state.done) break;
    const answer = h.solve(state.card);
    if (miss.includes(state.card)) {
      await h.tapAnswer(page, String(answer + 1));
      await settle(800);
    }
    if (slow.includes(state.card)) await settle(3600);
    await h.tapAnswer(page, String(answer));
    await h.until(async () => (await h.announced(page)).trim() === '', `"${state.card}" accepted`);
  }
  await h.tap(page, 'button', 'Main Menu');
  await h.widget(page, 'button', 'Progress').waitFor({ state: 'attached' });
}

takePhoneShots('progress-screenshots.js', async ({ page, shot }) => {
  await h.widget(page, 'checkbox', '7').waitFor({ state: 'attached' });
  await play(page, ['7', '×'], { miss: ['7 times 8', '7 times 6'], slow: ['7 times 7', '7 times 9'] });
  await play(page, ['7', '×'], { miss: ['7 times 8'], slow: ['7 times 7', '7 times 9'] });
  await play(page, ['7', '×'], { slow: ['7 times 9'] });
  await play(page, ['8', '×'], { miss: ['8 times 7'] });
  await play(page, ['3', '+']);

  await h.tap(page, 'button', 'Progress');
  await h.widget(page, 'button', 'Back').waitFor({ state: 'attached' });  // Progress, not the title's ×
  await h.tap(page, 'checkbox', '×');  // the last game was of additions
  await h.tap(page, 'button', '7 × 8: learning, missed lately');
  await settle(600);
  await shot('progress_phone_browser');
});
