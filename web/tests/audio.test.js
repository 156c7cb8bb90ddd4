// The page's Web Audio voices behind the game's audio sources: play, pause and resume at the same
// place, loops that run on until looping is turned off, and stop, in a real Chromium audio context.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./helpers.js');

test('Web Audio voices play, pause, resume, loop and stop', { timeout: 60000 }, async () => {
  const server = await h.startServer();
  const browser = await h.launch();
  try {
    const context = await browser.newContext(h.PHONE);
    const page = await context.newPage();
    const errors = await h.openGame(page, server.url);
    // No sound yet, so no audio context: it is made for the first sound.
    assert.equal(await page.evaluate(() => Module.page.audio.context), null);
    // Sound starts only after a gesture: a tap on the title, where it presses nothing.
    await page.touchscreen.tap(195, 120);
    await page.evaluate(() => Module.page.audio.ready());
    await h.until(() => page.evaluate(() => Module.page.audio.context.state === 'running'), 'the audio context to run');

    const result = await page.evaluate(async () => {
      const a = Module.page.audio;
      const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
      // Whether the voice has ended within a few seconds (audio time can lag on a busy machine).
      const ends = async (id) => {
        for (let t = 0; t < 3000; t += 20) {
          if (!a.playing(id)) return true;
          await sleep(20);
        }
        return false;
      };
      const rate = 22050, frames = Math.round(rate * 0.3);
      const pcm = new Int16Array(frames).map((_, i) => Math.round(8000 * Math.sin(i / 10)));
      const out = {};
      out.buffer = a.buffer(900, pcm, frames, 1, rate);
      out.unknownBuffer = a.play(1, 12345, 1, false);

      out.played = a.play(2, 900, 0.5, false) && a.playing(2);
      await sleep(100);
      a.pause(2);
      out.paused = a.playing(2);
      const held = a.voices.get(2).offset;
      await sleep(400);  // longer than the whole clip: a paused voice must not run out
      out.heldPosition = Math.abs(a.voices.get(2).offset - held) < 1e-9 && held > 0.05 && held < 0.25;
      a.resume(2);
      out.resumed = a.playing(2);
      out.endedAfterRest = await ends(2);

      out.loopStarted = a.play(3, 900, 1, true);
      await sleep(700);
      out.loopStillPlaying = a.playing(3);
      a.loop(3, false);
      out.loopEndedAfterPass = await ends(3);

      a.play(4, 900, 1, true);
      a.stop(4);
      out.stopped = a.playing(4);
      a.volume(4, 0.3);  // on a stopped voice: nothing happens
      a.resume(99);
      return out;
    });
    assert.deepEqual(result, {
      buffer: true, unknownBuffer: false, played: true, paused: false, heldPosition: true, resumed: true,
      endedAfterRest: true, loopStarted: true, loopStillPlaying: true, loopEndedAfterPass: true, stopped: false,
    });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
