// The wasm side's calls into the page. Everything that touches the DOM lives in the page's own
// script (web/page.js), which the page hands over as Module.page before this code runs; these
// functions only copy data out of wasm memory and pass it on.
mergeInto(LibraryManager.library, {
  fc_js_log: function (level, text) {
    Module.page.log(UTF8ToString(level), UTF8ToString(text));
  },
  fc_js_draw: function (numbers, count, texts, textBytes) {
    var floats = HEAPF32.subarray(numbers >> 2, (numbers >> 2) + count);
    var bytes = HEAPU8.subarray(texts, texts + textBytes);
    Module.page.draw(floats, bytes);
  },
  fc_js_accessibility: function (json) {
    Module.page.accessibility(UTF8ToString(json));
  },
  fc_js_announce: function (text) {
    Module.page.announce(UTF8ToString(text));
  },
  fc_js_focus: function (id) {
    Module.page.focus(id);
  },
  fc_js_display: function (width, height, fullscreen) {
    Module.page.display(width, height, fullscreen !== 0);
  },
  fc_js_quit: function () {
    Module.page.quit();
  },
  fc_js_fatal: function (message) {
    Module.page.fatal(UTF8ToString(message));
  },
  fc_js_start: function () {
    Module.page.start();
  },
  fc_js_language: function (tag) {
    Module.page.language(UTF8ToString(tag));
  },
  fc_js_text_entry: function (active, x, y, w, h, text, label, maxLength) {
    Module.page.textEntry(active !== 0, x, y, w, h, UTF8ToString(text), UTF8ToString(label), maxLength);
  },
  fc_js_offer_file: function (name, type, contents, bytes) {
    Module.page.offerFile(UTF8ToString(name), UTF8ToString(type), HEAPU8.slice(contents, contents + bytes));
  },
  // The tags one a line, written into out; returns the bytes needed without the final NUL.
  fc_js_languages: function (out, capacity) {
    var text = Module.page.languages().join('\n');
    stringToUTF8(text, out, capacity);
    return lengthBytesUTF8(text);
  },

  fc_js_speech_available: function () {
    return Module.page.speech.available() ? 1 : 0;
  },
  fc_js_speech_has_voice: function (language) {
    return Module.page.speech.hasVoice(UTF8ToString(language)) ? 1 : 0;
  },
  fc_js_speech_speak: function (text, language) {
    return Module.page.speech.speak(UTF8ToString(text), UTF8ToString(language));
  },
  fc_js_speech_stop: function () {
    Module.page.speech.stop();
  },
  fc_js_speech_speaking: function () {
    return Module.page.speech.speaking() ? 1 : 0;
  },

  fc_js_audio_open: function () {
    return Module.page.audio.open() ? 1 : 0;
  },
  fc_js_audio_buffer: function (id, samples, frames, channels, rate) {
    var pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels);
    return Module.page.audio.buffer(id, pcm, frames, channels, rate) ? 1 : 0;
  },
  fc_js_audio_free: function (id) {
    Module.page.audio.free(id);
  },
  fc_js_audio_play: function (voice, buffer, volume, loop) {
    return Module.page.audio.play(voice, buffer, volume, loop !== 0) ? 1 : 0;
  },
  fc_js_audio_stop: function (voice) {
    Module.page.audio.stop(voice);
  },
  fc_js_audio_pause: function (voice) {
    Module.page.audio.pause(voice);
  },
  fc_js_audio_resume: function (voice) {
    Module.page.audio.resume(voice);
  },
  fc_js_audio_volume: function (voice, volume) {
    Module.page.audio.volume(voice, volume);
  },
  fc_js_audio_loop: function (voice, loop) {
    Module.page.audio.loop(voice, loop !== 0);
  },
  fc_js_audio_playing: function (voice) {
    return Module.page.audio.playing(voice) ? 1 : 0;
  },
  fc_js_audio_close: function () {
    Module.page.audio.close();
  },
});
