// The page's language and voice: tells the game the browser's languages, keeps the page's lang
// attribute on the language the game shows, and reads texts aloud with the Web Speech API in a voice
// picked by language. Everything the game asks to have said is kept in `spoken` (the browser tests
// read it). Loaded after page.js, it adds these calls to Module.page for flashcards.js.
'use strict';

(function () {
  const synth = 'speechSynthesis' in window ? window.speechSynthesis : null;
  const Utterance = window.SpeechSynthesisUtterance || null;
  // Some browsers list their voices a moment after the page loads, and one with none may never say
  // so: until the list comes, or this long has passed, a language without a voice is not yet final.
  const VOICE_LIST_WAIT_MS = 3000;
  const SPOKEN_KEPT = 200;
  // Children follow speech a little slower than a voice's usual pace.
  const RATE = 0.9;

  let voices = [];
  let listed = false;

  function refresh() {
    if (!synth) return;
    try { voices = synth.getVoices() || []; } catch (e) { voices = []; }
    if (voices.length) listed = true;
  }
  if (synth) {
    refresh();
    if (synth.addEventListener) {
      synth.addEventListener('voiceschanged', () => {
        listed = true;
        refresh();
        // A game at rest asks for no frames: it is told, so the title can say whether there is a voice.
        // No profiled visit hears the event, so the game's side of it is in the rest: the news waits for it.
        if (typeof Module !== 'undefined' && Module.page && Module.page.laterToGame) {
          Module.page.laterToGame(() => {
            if (typeof Module._fc_web_voices_changed !== 'function') return;
            try { Module._fc_web_voices_changed(); } catch (e) { /* not started yet: it asks when it starts */ }
          });
        }
      });
    }
    setTimeout(() => { listed = true; }, VOICE_LIST_WAIT_MS);
  }

  function normal(tag) { return String(tag || '').replace(/_/g, '-').toLowerCase(); }
  function primary(tag) { return normal(tag).split('-')[0]; }

  function preferred() {
    const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    return list.filter((t) => typeof t === 'string' && t.length > 0);
  }

  /**
   * The voice for `lang`: one of its language, preferring the exact variety asked for, then one the
   * browser prefers, then one on the device (it works offline), then the browser's default.
   */
  function pickVoice(lang) {
    refresh();
    const want = primary(lang);
    if (!want) return null;
    const exact = normal(lang);
    const liked = preferred().map(normal);
    let best = null;
    let bestScore = -1;
    for (const v of voices) {
      const vl = normal(v.lang);
      if (primary(vl) !== want) continue;
      const score = (vl === exact ? 8 : 0) + (liked.includes(vl) ? 4 : 0) + (v.localService ? 2 : 0) + (v.default ? 1 : 0);
      if (score > bestScore) { best = v; bestScore = score; }
    }
    return best;
  }

  const speech = {
    /** What the game asked to have said, oldest first: { text, lang, voice } (voice: a name or null). */
    spoken: [],
    available() { return !!(synth && Utterance); },
    hasVoice(lang) { return !!(synth && Utterance && pickVoice(lang)); },
    /** 0: being said; 1: no voice for the language; 2: no speech in this browser. */
    speak(text, lang) {
      const voice = synth && Utterance ? pickVoice(lang) : null;
      this.spoken.push({ text, lang, voice: voice ? voice.name : null });
      if (this.spoken.length > SPOKEN_KEPT) this.spoken.splice(0, this.spoken.length - SPOKEN_KEPT);
      if (!synth || !Utterance) return 2;
      if (!voice && listed) return 1;
      try {
        synth.cancel();
        const u = new Utterance(text);
        u.lang = lang;  // with no voice listed yet, the browser picks one by language
        if (voice) u.voice = voice;
        u.rate = RATE;
        synth.speak(u);
      } catch (e) {
        return 2;
      }
      return 0;
    },
    stop() { if (synth) synth.cancel(); },
    speaking() { return !!synth && (synth.speaking || synth.pending); },
  };

  const page = window.Module && window.Module.page;
  if (!page) throw new Error('speech.js needs page.js first');
  page.speech = speech;
  page.languages = preferred;
  // The page's lang attribute and its own words follow the game's language.
  page.language = (tag) => {
    document.documentElement.lang = tag;
    if (page.useWords) page.useWords(tag);
  };
})();
