// The page in each language: the lang attribute, the page's own words, the buttons' names and the
// screen reader's card follow the browser's language; the title screen's "Read aloud" switch turns
// reading aloud on, and the page's speech wrapper is then asked to say each switch's new state and
// what Play does before a second tap plays, then the card, "try again" after a miss and the summary,
// in that language's words and a voice of that language. The browser's voices
// are stood in for (a headless browser has none), so the choice of voice is seen too. A language
// chosen on the title screen is the player's from then on, across reloads; axe-core finds nothing
// wrong in any language.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

const shared = h.useServerAndBrowser();

/** Runs in the page before its scripts: voices for the given languages, and a record of utterances. */
function fakeVoices(voiceList) {
  window.__uttered = [];
  window.SpeechSynthesisUtterance = class {
    constructor(text) { this.text = text; this.lang = ''; this.voice = null; this.rate = 1; }
  };
  const synth = window.speechSynthesis;
  synth.getVoices = () => voiceList;
  synth.speak = (u) => window.__uttered.push({ text: u.text, lang: u.lang, voice: u.voice ? u.voice.name : null });
  synth.cancel = () => {};
}

const VOICES = [
  { name: 'Test English', lang: 'en-US', localService: true, default: true },
  { name: 'Test British', lang: 'en-GB', localService: true, default: false },
  { name: 'Test Français', lang: 'fr-FR', localService: true, default: false },
  { name: 'Test Deutsch', lang: 'de-DE', localService: true, default: false },
  { name: 'Test Español', lang: 'es-ES', localService: true, default: false },
];

// The two-card game (1 - 0 and 1 - 1), each card's words, the miss and the summary's ends. One miss
// in two cards is more than a few.
const LANGUAGES = [
  {
    locale: 'en-GB', lang: 'en', voice: 'Test British', minus: 'minus', title: 'Flash Cards',
    play: 'Play', playAgain: 'Play Again', readAloud: 'Read aloud', language: 'English',
    on: 'on', one: 'one', playSaid: 'Play a game with the numbers and operators you picked. Tap again.',
    cards: { '1 minus 0': 'one minus zero', '1 minus 1': 'one minus one' },
    tryAgain: 'Try again!', summaryStart: 'Keep going! two cards in ', summaryEnd: ', one wrong answer.',
  },
  {
    locale: 'fr-FR', lang: 'fr', voice: 'Test Français', minus: 'moins', title: 'Cartes flash',
    play: 'Jouer', playAgain: 'Rejouer', readAloud: 'Lire à voix haute', language: 'Français',
    on: 'activé', one: 'un',
    playSaid: 'Jouer une partie avec les nombres et les opérations que tu as choisis. Touche encore une fois.',
    cards: { '1 moins 0': 'un moins zéro', '1 moins 1': 'un moins un' },
    tryAgain: 'Réessaie\u00a0!', summaryStart: 'Courage\u00a0! deux cartes en ', summaryEnd: ', une mauvaise réponse.',
  },
  {
    locale: 'de-DE', lang: 'de', voice: 'Test Deutsch', minus: 'minus', title: 'Rechenkarten',
    play: 'Spielen', playAgain: 'Noch einmal', readAloud: 'Vorlesen', language: 'Deutsch',
    on: 'an', one: 'eins', playSaid: 'Ein Spiel mit den Zahlen und Rechenarten, die du gewählt hast. Tippe noch einmal.',
    cards: { '1 minus 0': 'eins minus null', '1 minus 1': 'eins minus eins' },
    tryAgain: 'Versuch es noch einmal!', summaryStart: 'Weiter üben! zwei Karten in ', summaryEnd: ', eine falsche Antwort.',
  },
  {
    locale: 'es-ES', lang: 'es', voice: 'Test Español', minus: 'menos', title: 'Tarjetas flash',
    play: 'Jugar', playAgain: 'Jugar otra vez', readAloud: 'Leer en voz alta', language: 'Español',
    on: 'activado', one: 'uno',
    playSaid: 'Jugar una partida con los números y las operaciones que elegiste. Toca otra vez.',
    cards: { '1 menos 0': 'uno menos cero', '1 menos 1': 'uno menos uno' },
    tryAgain: '¡Inténtalo de nuevo!', summaryStart: '¡Ánimo! dos tarjetas en ', summaryEnd: ', una respuesta incorrecta.',
  },
];

function spoken(page) {
  return page.evaluate(() => Module.page.speech.spoken.map((s) => ({ text: s.text, lang: s.lang, voice: s.voice })));
}

/**
 * Plays the two-card game with one miss on the first card; returns the cards as announced and how
 * much was said before the game. `onCard` runs while the first card waits for its answer. `heard`:
 * a voice reads the title screen, so Play's first tap says what it does and the second plays.
 */
async function playTwoCards(page, L, onCard = async () => {}, heard = false) {
  const minus = L.minus;
  await h.chooseTwoCardGame(page, h.tap);
  if (heard) {
    await h.tap(page, 'button', L.play);
    await h.until(async () => (await spoken(page)).some((s) => s.text === L.playSaid), 'Play to be read');
  }
  const base = (await spoken(page)).length;
  await h.tap(page, 'button', L.play);
  const cards = [];
  for (let i = 0; i < 2; i++) {
    // A miss comes before the card in the live region ("Try again! 1 minus 0"): the card is its end.
    const card = await h.until(async () => {
      const found = new RegExp(`(\\d+) ${minus} (\\d+)$`).exec((await h.announced(page)).trim());
      return found && !cards.includes(found[0]) ? found[0] : null;
    }, `card ${i + 1}`);
    const m = new RegExp(`^(\\d+) ${minus} (\\d+)$`).exec(card);
    assert.ok(m, `a card in the page's language: "${card}"`);
    const answer = Number(m[1]) - Number(m[2]);
    if (i === 0) {
      await onCard();
      await h.typeAnswer(page, String(answer + 5));
      await h.until(async () => (await spoken(page)).length >= base + 2, '"try again" to be said');
    }
    await h.typeAnswer(page, String(answer));
    cards.push(card);
  }
  await h.widget(page, 'button', L.playAgain).waitFor({ state: 'attached', timeout: 20000 });
  await h.until(async () => (await spoken(page)).length >= base + 4, 'the summary to be said');
  return { cards, base };
}

for (const L of LANGUAGES) {
  test(`${L.locale}: the page speaks the card, the miss and the summary in ${L.lang}`, { timeout: 120000 }, async () => {
    await shared.withGame({ ...h.PHONE, locale: L.locale }, {
      prepare: async (page, context) => {
        await context.addInitScript(fakeVoices, VOICES);
      },
    }, async ({ page, errors }) => {
      await h.until(async () => (await page.evaluate(() => document.documentElement.lang)) === L.lang, `lang="${L.lang}"`);
      assert.equal(await page.title(), L.title);
      assert.equal(await h.checked(page, L.readAloud), 'false', 'reading aloud is off until it is turned on');
      await h.tap(page, 'checkbox', L.readAloud);
      await h.until(async () => (await h.checked(page, L.readAloud)) === 'true', 'reading aloud on');

      assert.deepEqual(await h.violations(page), [], `the title screen in ${L.lang}`);
      const { cards, base } = await playTwoCards(page, L, async () => {
        assert.deepEqual(await h.violations(page), [], `a card in ${L.lang}`);
      }, true);
      assert.deepEqual([...cards].sort(), Object.keys(L.cards).sort());
      assert.deepEqual(await h.violations(page), [], `the summary in ${L.lang}`);
      assert.equal(await page.evaluate(() => document.documentElement.lang), L.lang);

      const all = await spoken(page);
      assert.deepEqual(all.slice(0, base).map((s) => s.text),
        [`${L.readAloud}, ${L.on}`, `${L.one}, ${L.on}`, `${L.minus}, ${L.on}`, L.playSaid],
        'the title screen: each switch\'s new state, then what Play does');
      const said = all.slice(base);
      assert.equal(said.length, 4, JSON.stringify(said));
      for (const s of all) {
        assert.equal(s.lang, L.locale, 'asked for the browser\'s own variety of the language');
        assert.equal(s.voice, L.voice);
      }
      assert.equal(said[0].text, L.cards[cards[0]]);
      // The miss, then the strategy line of the fact's picture.
      assert.ok(said[1].text.startsWith(L.tryAgain + ' ') && said[1].text.length > L.tryAgain.length + 1, said[1].text);
      assert.equal(said[2].text, L.cards[cards[1]]);
      assert.ok(said[3].text.startsWith(L.summaryStart) && said[3].text.endsWith(L.summaryEnd), said[3].text);
      // Each was handed to the browser's speech with that voice.
      const uttered = await page.evaluate(() => window.__uttered);
      assert.deepEqual(uttered, all);
      assert.deepEqual(errors, []);
    });
  });
}

test('with no voice for the language the page says so, warns once and the game goes on', { timeout: 120000 }, async () => {
  const warnings = [];
  await shared.withGame({ ...h.PHONE, locale: 'de-DE' }, {
    prepare: async (page, context) => {
      await context.addInitScript(fakeVoices, VOICES.filter((v) => v.lang.startsWith('en')));
      page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    },
  }, async ({ page, errors }) => {
    assert.deepEqual(await page.evaluate(() => [Module.page.speech.hasVoice('de-DE'), Module.page.speech.hasVoice('en')]), [false, true]);
    // The switch says so, to the eye and to a screen reader; it still turns on.
    await h.until(async () => (await page.locator('#mirror').getByText('Keine Stimme für diese Sprache', { exact: true }).count()) === 1,
      'the no-voice note');
    const name = 'Vorlesen. Keine Stimme für diese Sprache';
    await h.tap(page, 'checkbox', name);
    await h.until(async () => (await h.checked(page, name)) === 'true', 'reading aloud on');

    const { cards } = await playTwoCards(page, LANGUAGES[2]);
    assert.equal(cards.length, 2);
    const said = await spoken(page);
    assert.equal(said.length, 4, 'the wrapper still hears what would be said');
    assert.ok(said.every((s) => s.voice === null));
    assert.deepEqual(await page.evaluate(() => window.__uttered), [], 'nothing is said in another language');
    assert.deepEqual(warnings.filter((w) => w.includes('No voice reads')), [
      '[warning] No voice reads "de-DE" aloud on this device; the game goes on without reading aloud.',
    ]);
    assert.deepEqual(errors, []);
  });
});

test('reading aloud is off until it is turned on', { timeout: 60000 }, async () => {
  await shared.withGame({ ...h.PHONE, locale: 'es-MX' }, {
    prepare: async (page, context) => {
      await context.addInitScript(fakeVoices, VOICES);
    },
  }, async ({ page, errors }) => {
    await h.chooseTwoCardGame(page, h.tap);
    await h.tap(page, 'button', 'Jugar');
    const card = await h.until(async () => (await h.announced(page)).trim(), 'a card');
    assert.match(card, /^1 menos [01]$/);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
    assert.deepEqual(await spoken(page), []);
    assert.deepEqual(errors, []);
  });
});
