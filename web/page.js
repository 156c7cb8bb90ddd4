// The page side of the browser build: fits the canvas to the screen (as wide as the game's 480 units
// and as tall as the screen's shape asks, so a tall phone is filled), draws the frames the game
// sends, turns pointer and keyboard events into the game's input, keeps the accessibility mirror in
// step with the widgets, speaks the current card, moves the focus, plays sounds through Web Audio,
// puts a real text input over the game's name field (so a phone's own keyboard, its input methods and
// emoji, and screen readers work), hands the files the game offers over as downloads, and shows its
// own few words in the game's language. flashcards.js (the game, compiled to wasm) calls in through
// Module.page. The game comes in two parts: what the first frame needs, then the rest, fetched and
// compiled after the first frame while the title screen is already up (see "The rest of the game").
'use strict';

(function () {
  const W = 480;
  // The canvas height in canvas units: 854 (the reference) up to MAX_H on taller screens.
  const MIN_H = 854;
  const MAX_H = 1200;
  let H = MIN_H;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('game');
  const mirror = document.getElementById('mirror');
  const live = document.getElementById('announce');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const ctx = canvas.getContext('2d', { alpha: false });
  const decoder = new TextDecoder();

  let running = false;
  let firstFrameDrawn = false;
  // Input held while the rest of the game is on its way (see "The rest of the game").
  const held = [];
  // `ends` marks the call that ends a gesture (a pointer's lift, a key, a press through the mirror).
  function toGame(call, ends = true) {
    if (rest.ready()) call();
    else rest.hold(call, ends);
  }
  // A call from the page that is no input (the browser has listed its voices) may reach the rest as
  // well: it waits in the same line, but says nothing and does not hurry the rest's download.
  function laterToGame(call) {
    if (rest.ready()) call();
    else rest.hold(call, false, true);
  }
  let pendingPart = null;  // the timer that draws the next part of the first picture
  canvas.style.visibility = 'hidden';  // until the first picture is whole
  // The name field's input (see "The name field"), the text last sent to the game, and where it is.
  let nameInput = null;
  let sentText = '';
  let entryBox = null;
  let pageColor = '';
  // A display request of the game limits the canvas to this many CSS pixels (0: no limit).
  let limitW = 0;
  let limitH = 0;

  // --- Layout -----------------------------------------------------------------------------------

  /**
   * Fits the canvas into the window, centred, crisp at the device pixel ratio: 480 units wide and as
   * tall as the window's shape asks (854 to 1200 units), so only a screen wider than the reference
   * shape (or taller than 1 : 2.5) keeps bands, and those take the game's background.
   */
  // The size fit() last laid out for, so a phone's keyboard opening over the name field (which only
  // makes the window shorter) does not shrink the whole game.
  let fittedW = 0;
  let fittedH = 0;
  function fit() {
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    if (nameInput && document.activeElement === nameInput && vw === fittedW && vh < fittedH) return;
    fittedW = vw;
    fittedH = vh;
    const maxW = limitW > 0 ? Math.min(vw, limitW) : vw;
    const maxH = limitH > 0 ? Math.min(vh, limitH) : vh;
    const tall = maxW > 0 ? (W * maxH) / maxW : MIN_H;
    H = Math.round(Math.min(Math.max(Number.isFinite(tall) ? tall : MIN_H, MIN_H), MAX_H));
    const scale = Math.max(Math.min(maxW / W, maxH / H), 0.01);
    const cssW = Math.round(W * scale);
    const cssH = Math.round(H * scale);
    stage.style.width = cssW + 'px';
    stage.style.height = cssH + 'px';
    stage.style.left = Math.round((vw - cssW) / 2) + 'px';
    stage.style.top = Math.round((vh - cssH) / 2) + 'px';
    const dpr = window.devicePixelRatio || 1;
    const pw = Math.max(1, Math.round(cssW * dpr));
    const ph = Math.max(1, Math.round(cssH * dpr));
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      // The canvas is blank now: a half-drawn first picture waits for the redraw that follows.
      if (pendingPart) { clearTimeout(pendingPart); pendingPart = null; }
    }
    if (running) {
      Module._fc_web_canvas_height(H);
      Module._fc_web_invalidate();
    }
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  fit();

  // --- Drawing ----------------------------------------------------------------------------------

  function channel(v) {
    return v > 0 ? Math.min(Math.round(v * 255), 255) : 0;
  }
  function rgba(f, i) {
    const a = f[i + 3] > 0 ? Math.min(f[i + 3], 1) : 0;
    return 'rgba(' + channel(f[i]) + ',' + channel(f[i + 1]) + ',' + channel(f[i + 2]) + ',' + a + ')';
  }
  function finite() {
    for (let i = 0; i < arguments.length; i++) if (!Number.isFinite(arguments[i])) return false;
    return true;
  }
  /** A rounded rectangle around the origin (canvas y down). */
  function roundRectPath(hx, hy, r) {
    ctx.moveTo(-hx + r, -hy);
    ctx.arcTo(hx, -hy, hx, hy, r);
    ctx.arcTo(hx, hy, -hx, hy, r);
    ctx.arcTo(-hx, hy, -hx, -hy, r);
    ctx.arcTo(-hx, -hy, hx, -hy, r);
    ctx.closePath();
  }

  // Record layouts: see src/platform/web/DrawEncoding.hpp.
  // The height of the canvas the frame being drawn was laid out on.
  let frameH = MIN_H;

  // Each command sets the whole transform itself (translate, turn, scale in one), and the text state
  // (font, alignment, colour) is set only when it differs from what the canvas holds: a font string is
  // parsed and looked up every time it is assigned, which made the texts most of a frame's cost.
  let textFont = null, textAlign = null, textFill = null;
  function place(x, y, degrees, scale) {
    const a = (-degrees * Math.PI) / 180, c = Math.cos(a) * scale, s = Math.sin(a) * scale;
    ctx.setTransform(c, s, -s, c, x, y);
  }

  function drawRect(f, i, k) {
    const cx = f[i + 1], cy = f[i + 2], hx = Math.abs(f[i + 3]) / 2, hy = Math.abs(f[i + 4]) / 2, rot = f[i + 5];
    if (!finite(cx, cy, hx, hy, rot) || !(hx > 0 && hy > 0)) return;
    const radius = Number.isFinite(f[i + 10]) ? Math.min(Math.max(f[i + 10], 0), hx, hy) : 0;
    const fill = f[i + 11] > 0 ? Math.min(f[i + 11], 1) : 0;
    const origin = f[i + 12];
    const outlineWidth = f[i + 17];
    place(cx * k, (frameH - cy) * k, rot, k);
    if (fill > 0 && f[i + 9] > 0) {
      if (fill < 1) {
        ctx.save();
        ctx.beginPath();
        const w = 2 * hx * fill, h = 2 * hy * fill;
        if (origin === 0) ctx.rect(-hx, -hy, w, 2 * hy);          // from the left
        else if (origin === 1) ctx.rect(-hx, hy - h, 2 * hx, h);  // from the bottom (y down here)
        else if (origin === 2) ctx.rect(hx - w, -hy, w, 2 * hy);  // from the right
        else ctx.rect(-hx, -hy, 2 * hx, h);                       // from the top
        ctx.clip();
      }
      ctx.beginPath();
      roundRectPath(hx, hy, radius);
      ctx.fillStyle = rgba(f, i + 6);
      ctx.fill();
      if (fill < 1) ctx.restore();
    }
    if (f[i + 16] > 0 && Number.isFinite(outlineWidth) && outlineWidth > 0) {
      const w = Math.min(outlineWidth, hx, hy);
      ctx.beginPath();
      roundRectPath(hx, hy, radius);
      roundRectPath(hx - w, hy - w, Math.max(radius - w, 0));
      ctx.fillStyle = rgba(f, i + 13);
      ctx.fill('evenodd');
    }
    textFill = null;  // the fill style is the rectangle's now
  }

  // A hyphen that stands for subtraction or a sign ("-", "+/-", "-12") is drawn as the typographic
  // minus, as wide as "+"; one between two letters stays a hyphen. An "x" that stands for
  // multiplication ("x", "7 x 8") is drawn as the multiplication sign; one touching a letter stays a
  // letter. Only the picture changes, never the text.
  function glyphs(line) {
    const letter = (c) => /[A-Za-z]/.test(c || '');
    return line.replace(/[-x]/g, (m, at) => {
      const before = letter(line[at - 1]), after = letter(line[at + 1]);
      if (m === '-') return before && after ? m : '\u2212';
      return before || after ? m : '\u00d7';
    });
  }

  function drawText(f, i, k, texts) {
    const text = texts[f[i + 13]];
    const cx = f[i + 1], cy = f[i + 2], boxW = Math.abs(f[i + 3]), size = f[i + 5] * k, rot = f[i + 11];
    if (!text || !finite(cx, cy, boxW, size, rot) || size < 1 || !(f[i + 9] > 0)) return;
    const px = Math.min(size, 1024);
    place(cx * k, (frameH - cy) * k, rot, 1);
    const font = (f[i + 12] ? 'bold ' : '') + px.toFixed(2) + 'px "DejaVu Sans", system-ui, sans-serif';
    if (font !== textFont) { ctx.font = font; textFont = font; }
    const align = f[i + 10];
    const half = (boxW * k) / 2;
    const side = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    const x = align === 0 ? -half : align === 2 ? half : 0;
    if (side !== textAlign) { ctx.textAlign = side; textAlign = side; }
    const colour = rgba(f, i + 6);
    if (colour !== textFill) { ctx.fillStyle = colour; textFill = colour; }
    const lines = text.split('\n');
    const skip = px * 1.17;
    for (let j = 0; j < lines.length; j++) {
      if (lines[j]) ctx.fillText(glyphs(lines[j]), x, (j - (lines.length - 1) / 2) * skip);
    }
  }

  function drawPolyline(f, i, k, n) {
    const width = f[i + 1] * k;
    if (!(width > 0) || !Number.isFinite(width) || n < 2) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    let started = false;
    for (let p = 0; p < n; p++) {
      const x = f[i + 7 + 2 * p], y = f[i + 8 + 2 * p];
      if (!finite(x, y)) continue;
      if (started) ctx.lineTo(x * k, (frameH - y) * k);
      else ctx.moveTo(x * k, (frameH - y) * k);
      started = true;
    }
    ctx.lineWidth = width;
    ctx.lineJoin = 'round';
    ctx.strokeStyle = rgba(f, i + 2);
    ctx.stroke();
  }

  const themeColor = document.querySelector('meta[name="theme-color"]');
  function hex(f, i) {
    return '#' + [0, 1, 2].map((c) => channel(f[i + c]).toString(16).padStart(2, '0')).join('');
  }

  /**
   * Draws the records of `f` from offset `i`, stopping after the text that ends past `until` (a
   * performance.now() time); returns the offset it stopped at, f.length once all are drawn.
   */
  function drawRecords(f, i, k, texts, until = Infinity) {
    while (i < f.length) {
      const op = f[i];
      if (op === 1) { drawRect(f, i, k); i += 18; }
      else if (op === 2) {
        drawText(f, i, k, texts);
        i += 14;
        if (performance.now() > until) return i;
      }
      else if (op === 3) { const n = f[i + 6]; drawPolyline(f, i, k, n); i += 7 + 2 * n; }
      else return f.length;  // cannot happen with the game's encoder; stop rather than misread the rest
    }
    return i;
  }

  // The first picture draws every glyph for the first time, which on a slow phone takes several
  // times a task's worth: it is drawn in slices of about FIRST_SLICE_MS, each in a task of its own,
  // the canvas hidden until it is whole (before it, the page shows its background and the loading
  // line). A newer frame, or a resize, replaces a part-drawn one.
  const FIRST_SLICE_MS = 25;
  function shown() {
    canvas.style.visibility = '';
    if (!firstFrameDrawn) {
      firstFrameDrawn = true;
      message.hidden = true;
      performance.mark('fc-first-frame');
      document.body.dataset.firstFrame = '1';
      rest.load();
    }
  }

  function draw(f, bytes) {
    if (pendingPart) { clearTimeout(pendingPart); pendingPart = null; }
    const texts = decoder.decode(bytes).split('\0');
    const k = canvas.width / W;
    frameH = f[4] >= MIN_H ? f[4] : MIN_H;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    // The bands around the canvas (and the phone's status bar) take the colour the game's
    // full-screen layers make there, backdrop, dim layer and fade alike, so the page reads as one
    // screen from edge to edge.
    const edge = hex(f, 5);
    if (edge !== pageColor) {
      pageColor = edge;
      document.documentElement.style.background = edge;
      document.body.style.background = edge;
      if (themeColor) themeColor.setAttribute('content', edge);
    }
    ctx.fillStyle = rgba(f, 0);
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    // The canvas may have been resized since the last frame, which resets its state.
    ctx.textBaseline = 'middle';
    textFont = textAlign = textFill = null;
    const slice = () => (firstFrameDrawn ? Infinity : performance.now() + FIRST_SLICE_MS);
    const at = drawRecords(f, 9, k, texts, slice());
    if (at >= f.length) {
      shown();
      return;
    }
    // The game's memory may move before the next task: the rest is kept as a copy.
    const copy = f.slice();
    const next = (from) => {
      pendingPart = setTimeout(() => {
        pendingPart = null;
        const to = drawRecords(copy, from, k, texts, slice());
        if (to >= copy.length) shown();
        else next(to);
      }, 0);
    };
    next(at);
  }

  // --- Input ------------------------------------------------------------------------------------

  function pointer(phase, ev) {
    if (!running || !ev.isPrimary) return;
    const r = canvas.getBoundingClientRect();
    if (!(r.width > 0 && r.height > 0)) return;
    const x = ((ev.clientX - r.left) / r.width) * W;
    const y = H - ((ev.clientY - r.top) / r.height) * H;
    toGame(() => Module._fc_web_pointer(phase, x, y), phase >= 2);
  }
  // Whether the player goes by the keyboard or a screen reader (through the mirror) rather than by
  // touching the canvas: only then does the game move the focus, so a finger sees no focus ring.
  let byKeys = false;

  canvas.addEventListener('pointerdown', (ev) => {
    byKeys = false;
    audio.unlock();
    if (canvas.setPointerCapture) {
      try { canvas.setPointerCapture(ev.pointerId); } catch (e) { /* pointer already gone */ }
    }
    pointer(1, ev);
    ev.preventDefault();
  });
  canvas.addEventListener('pointermove', (ev) => pointer(0, ev));
  // A finger that lifts leaves nothing hovered: a touched key must not keep its hover shade.
  function leave(ev) {
    if (running && ev.isPrimary) toGame(() => Module._fc_web_pointer(4, -W, -H));
  }
  canvas.addEventListener('pointerup', (ev) => {
    pointer(2, ev);
    if (ev.pointerType !== 'mouse') leave(ev);
  });
  canvas.addEventListener('pointercancel', (ev) => {
    pointer(3, ev);
    leave(ev);
  });
  canvas.addEventListener('pointerleave', (ev) => { if (ev.pointerType === 'mouse') leave(ev); });
  canvas.addEventListener('contextmenu', (ev) => ev.preventDefault());
  // Two fingers may zoom the page (touch-action: pinch-zoom in index.html); one finger never pans,
  // scrolls or double-tap-zooms it, so quick taps on a key stay taps.

  function key(down, ev) {
    if (!running || ev.isComposing || ev.ctrlKey || ev.metaKey || ev.altKey) return;
    const target = ev.target;
    // The name input edits its own text; only Enter (done) and Escape (cancel) go to the game.
    if (target === nameInput && ev.key !== 'Enter' && ev.key !== 'Escape') return;
    // Typing while the name field is open but not focused (a click elsewhere) goes into it.
    if (down && nameInput && !nameInput.hidden && target !== nameInput && ev.key.length === 1) {
      nameInput.focus({ preventScroll: true });
      return;
    }
    // A focused mirror button takes Enter and Space itself (its click presses the widget); the
    // answer's text, where focus goes during a game, leaves them to the game (Enter submits).
    if (target && target.tagName === 'BUTTON' && target.classList.contains('a11y') && (ev.key === 'Enter' || ev.key === ' ')) return;
    if (down) {
      audio.unlock();
      byKeys = true;
    }
    if (down && ev.repeat) {
      if (ev.key !== 'Tab') ev.preventDefault();
      return;
    }
    const press = () => Module.ccall('fc_web_key', 'number', ['number', 'string', 'string'], [down ? 1 : 0, ev.code || '', ev.key || '']);
    // Tab keeps moving the focus through the mirror; other keys of the game stay with the game (a
    // key held for the rest of the game is taken to be one of its keys).
    if (!rest.ready()) {
      rest.hold(press);
      if (ev.key !== 'Tab') ev.preventDefault();
      return;
    }
    if (press() && ev.key !== 'Tab') ev.preventDefault();
  }
  window.addEventListener('keydown', (ev) => key(true, ev));
  window.addEventListener('keyup', (ev) => key(false, ev));
  window.addEventListener('blur', () => { if (running) toGame(() => Module._fc_web_release_keys()); });
  // A game at rest asks for no frames; coming back into view it paints once more.
  document.addEventListener('visibilitychange', () => { if (running && !document.hidden) toGame(() => Module._fc_web_invalidate()); });

  // --- Accessibility mirror ---------------------------------------------------------------------

  const mirrored = new Map();  // node id -> element

  function mirrorElement(node) {
    let el = mirrored.get(node.id);
    if (el && el.dataset.role === node.role) return el;
    if (el) el.remove();
    if (node.role === 'text') {
      el = document.createElement('span');
    } else {
      el = document.createElement('button');
      el.type = 'button';
      if (node.role === 'checkbox') el.setAttribute('role', 'checkbox');
      const id = node.id;
      el.addEventListener('click', (ev) => {
        ev.preventDefault();
        byKeys = true;
        audio.unlock();
        if (running) toGame(() => Module._fc_web_activate(id));
      });
    }
    el.className = 'a11y';
    el.dataset.role = node.role;
    el.dataset.widget = String(node.id);
    mirrored.set(node.id, el);
    return el;
  }

  // The mirror follows the frame in a task of its own: building its elements and laying them out
  // would otherwise lengthen the frame's task, and input waits for a task to end. Only the newest
  // list is applied.
  // A focus asked for in the same frame waits for the elements it names.
  let pendingMirror = null;
  let pendingFocus = 0;
  function accessibility(json) {
    if (pendingMirror === null) setTimeout(() => {
      const nodes = JSON.parse(pendingMirror);
      pendingMirror = null;
      if (running) updateMirror(nodes);
      const id = pendingFocus;
      pendingFocus = 0;
      if (id) focus(id);
    }, 0);
    pendingMirror = json;
  }

  function updateMirror(nodes) {
    const seen = new Set();
    let previous = null;
    for (const node of nodes) {
      const el = mirrorElement(node);
      seen.add(node.id);
      if (el.textContent !== node.name) el.textContent = node.name;
      if (node.role !== 'text') el.disabled = !!node.disabled;
      if (node.role === 'checkbox') el.setAttribute('aria-checked', node.checked ? 'true' : 'false');
      // Boxes in percent of the canvas, so they follow it through resizes; canvas y points up.
      el.style.left = ((node.x - node.w / 2) / W) * 100 + '%';
      el.style.top = ((H - node.y - node.h / 2) / H) * 100 + '%';
      el.style.width = (node.w / W) * 100 + '%';
      el.style.height = (node.h / H) * 100 + '%';
      const wanted = previous ? previous.nextSibling : mirror.firstChild;
      if (wanted !== el) mirror.insertBefore(el, wanted);
      previous = el;
    }
    for (const [id, el] of mirrored) {
      if (!seen.has(id)) {
        el.remove();
        mirrored.delete(id);
      }
    }
  }

  // --- Audio ------------------------------------------------------------------------------------

  const audio = {
    context: null,
    buffers: new Map(),
    voices: new Map(),
    open() {
      return !!(window.AudioContext || window.webkitAudioContext);
    },
    /**
     * The context, made for the first sound: making one holds the page up for a long moment while it
     * loads, and a screen that makes no sound never needs it. Null when the browser refuses one.
     */
    ready() {
      if (!this.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        try { this.context = new Context(); } catch (e) { return null; }
      }
      return this.context;
    },
    /** Browsers start audio only after a gesture on the page. */
    unlock() {
      if (this.context && this.context.state === 'suspended') this.context.resume().catch(() => {});
    },
    buffer(id, pcm, frames, channels, rate) {
      if (!this.ready()) return false;
      try {
        const b = this.context.createBuffer(channels, frames, rate);
        for (let c = 0; c < channels; c++) {
          const data = b.getChannelData(c);
          for (let j = 0; j < frames; j++) data[j] = pcm[j * channels + c] / 32768;
        }
        this.buffers.set(id, b);
        return true;
      } catch (e) {
        return false;
      }
    },
    free(id) { this.buffers.delete(id); },
    start(id, v) {
      const source = this.context.createBufferSource();
      source.buffer = v.buffer;
      source.loop = v.loop;
      source.connect(v.gain);
      source.onended = () => { if (v.source === source) this.drop(id, v); };
      v.source = source;
      v.startedAt = this.context.currentTime;
      source.start(0, Math.min(v.offset, v.buffer.duration));
    },
    drop(id, v) {
      if (v.source) { v.source.onended = null; try { v.source.stop(); } catch (e) { /* not started */ } }
      v.source = null;
      v.gain.disconnect();
      this.voices.delete(id);
    },
    /** Seconds into the buffer. */
    position(v) {
      const p = v.offset + this.context.currentTime - v.startedAt;
      return v.loop ? p % v.buffer.duration : p;
    },
    play(id, bufferId, volume, loop) {
      const buffer = this.buffers.get(bufferId);
      if (!buffer || !this.ready()) return false;
      const v = { buffer, gain: this.context.createGain(), loop, offset: 0, startedAt: 0, source: null, paused: false };
      v.gain.gain.value = volume;
      v.gain.connect(this.context.destination);
      this.voices.set(id, v);
      try { this.start(id, v); } catch (e) { this.drop(id, v); return false; }
      return true;
    },
    stop(id) { const v = this.voices.get(id); if (v) this.drop(id, v); },
    pause(id) {
      const v = this.voices.get(id);
      if (!v || v.paused) return;
      v.offset = this.position(v);
      v.paused = true;
      const source = v.source;
      v.source = null;
      source.onended = null;
      try { source.stop(); } catch (e) { /* not started */ }
    },
    resume(id) {
      const v = this.voices.get(id);
      if (!v || !v.paused) return;
      v.paused = false;
      this.start(id, v);
    },
    volume(id, volume) { const v = this.voices.get(id); if (v) v.gain.gain.value = volume; },
    loop(id, loop) {
      const v = this.voices.get(id);
      if (!v || v.loop === loop) return;
      if (!v.paused) { v.offset = this.position(v); v.startedAt = this.context.currentTime; }
      v.loop = loop;
      if (v.source) v.source.loop = loop;  // turned off, the current pass plays to its end
    },
    playing(id) {
      const v = this.voices.get(id);
      if (!v || v.paused) return false;
      if (!v.loop && this.position(v) >= v.buffer.duration) { this.drop(id, v); return false; }
      return true;
    },
    close() {
      for (const [id, v] of this.voices) this.drop(id, v);
      if (this.context) this.context.close().catch(() => {});
      this.context = null;
    },
  };

  // --- The name field ---------------------------------------------------------------------------

  // A real input over the game's text entry while one is open: the phone's keyboard, its input
  // methods and emoji, autocorrection and screen readers all work on it, and its whole text goes to
  // the game after every change (the game keeps at most what it allows, and the input follows).

  function placeNameInput() {
    if (!nameInput || !entryBox) return;
    const { x, y, w, h } = entryBox;
    nameInput.style.left = ((x - w / 2) / W) * 100 + '%';
    nameInput.style.top = ((H - y - h / 2) / H) * 100 + '%';
    nameInput.style.width = (w / W) * 100 + '%';
    nameInput.style.height = (h / H) * 100 + '%';
    // The game's own size for the field's text (28 canvas units), in CSS pixels now.
    nameInput.style.fontSize = (28 * stage.getBoundingClientRect().width) / W + 'px';
  }

  function sendName() {
    sentText = nameInput.value;
    const text = sentText;
    if (running) toGame(() => Module.ccall('fc_web_text_set', null, ['string'], [text]));
  }

  function makeNameInput() {
    const input = document.createElement('input');
    input.type = 'text';
    input.id = 'name-entry';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('autocapitalize', 'words');
    input.setAttribute('enterkeyhint', 'done');
    input.addEventListener('input', sendName);
    input.addEventListener('compositionend', sendName);
    input.addEventListener('pointerdown', (ev) => { byKeys = false; ev.stopPropagation(); });
    stage.appendChild(input);
    return input;
  }

  function textEntry(active, x, y, w, h, text, label, maxLength) {
    if (!active) {
      if (nameInput && !nameInput.hidden) {
        if (document.activeElement === nameInput) nameInput.blur();
        nameInput.hidden = true;
        fit();
      }
      entryBox = null;
      return;
    }
    if (!nameInput) nameInput = makeNameInput();
    const opening = nameInput.hidden || !entryBox;
    entryBox = { x, y, w, h };
    nameInput.hidden = false;
    nameInput.setAttribute('aria-label', label);
    // Characters, not UTF-16 units: an emoji takes two of the browser's count.
    nameInput.maxLength = maxLength * 2;
    // The game's text wins when the field opens and when the game changed what it was sent (it cut
    // or cleaned it); otherwise the input is ahead of the game, with what was typed since.
    if (opening || text !== sentText) {
      nameInput.value = text;
      sentText = text;
    }
    placeNameInput();
    if (opening) {
      nameInput.focus({ preventScroll: true });
      const end = nameInput.value.length;
      try { nameInput.setSelectionRange(end, end); } catch (e) { /* not a text input any more */ }
    }
  }
  window.addEventListener('resize', placeNameInput);

  // --- Files --------------------------------------------------------------------------------------

  /** Hands a file the game offers (a player's answers as CSV) to the browser as a download. */
  function offerFile(name, type, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // --- The page's own words -----------------------------------------------------------------------

  // build-site.js puts the page's texts of every language (data/lang: "page.*" and the game's name)
  // into index.html; the page starts in the browser's language and then follows the game's.
  const texts = window.FC_TEXTS || {};
  let wordsLang = 'en';
  function primaryTag(tag) { return String(tag || '').toLowerCase().split(/[-_]/)[0]; }
  function word(key, args) {
    const table = texts[wordsLang] || {};
    let text = table[key] || (texts.en || {})[key] || '';
    for (const [name, value] of Object.entries(args || {})) text = text.split('{' + name + '}').join(value);
    return text;
  }
  function useWords(tag) {
    const lang = primaryTag(tag);
    if (!texts[lang]) return;
    wordsLang = lang;
    document.documentElement.lang = lang;
    const name = word('title.name');
    if (name) {
      document.title = name;
      const heading = document.querySelector('h1');
      if (heading) heading.textContent = name;
      mirror.setAttribute('aria-label', name);
    }
  }
  {
    const preferred = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);
    const first = preferred.map(primaryTag).find((t) => texts[t]);
    if (first) {
      useWords(first);
      if (!message.hidden && word('page.loading')) messageText.textContent = word('page.loading');
    }
  }

  // --- The rest of the game ----------------------------------------------------------------------

  // flashcards.wasm holds what the first frame and a resting title screen run; everything else
  // (the game screen, physics, the players' panel, Progress...) is in the rest (window.FC_REST,
  // named by build-site.js), whose functions the first part calls through table slots that the
  // rest fills when it is instantiated. It is fetched and compiled after the first frame, never by
  // a synchronous request: input that comes before it is held, with a word that the game is
  // getting ready, and goes to the game in order once the rest is in.
  const waiting = document.getElementById('waiting');
  const rest = {
    file: window.FC_REST || null,
    module: null,
    instance: null,
    loading: null,
    // Input goes straight to the game once the rest is in and nothing held is still to go before it.
    ready() { return !this.file || (this.instance !== null && !held.length); },
    hold(call, ends = true, quiet = false) {
      held.push({ call, ends });
      if (this.instance || quiet) return;  // being replayed: this one follows the others
      if (waiting.hidden) {
        waiting.textContent = word('page.loading') || 'Loading Flash Cards\u2026';
        waiting.hidden = false;
      }
      this.load();
    },
    arrived(instance) {
      if (!this.instance) this.instance = instance;
      document.body.dataset.rest = '1';
      waiting.hidden = true;
      this.replay();
    },
    // The game takes one press a frame: each held gesture goes in a frame of its own.
    replay() {
      while (held.length) {
        const { call, ends } = held.shift();
        call();
        if (ends && held.length) {
          requestAnimationFrame(() => requestAnimationFrame(() => this.replay()));
          return;
        }
      }
    },
    load() {
      if (!this.file || this.loading) return;
      this.loading = (async () => {
        // Offline before the service worker has it, or a server that failed: try again, less and
        // less often, while the title screen goes on working.
        for (let pause = 1000; !this.module; pause = Math.min(pause * 2, 30000)) {
          try {
            const response = await fetch(this.file);
            if (!response.ok) throw new Error(`HTTP ${response.status}`);
            this.module = WebAssembly.compileStreaming ? await WebAssembly.compileStreaming(response)
              : await WebAssembly.compile(await response.arrayBuffer());
          } catch (e) {
            console.warn(`[warning] The rest of the game did not load (${e.message}); trying again`);
            await new Promise((r) => setTimeout(r, pause));
          }
        }
        performance.mark('fc-rest-compiled');
        if (this.instance) return;
        this.arrived(await WebAssembly.instantiate(this.module, { primary: Module.asm }));
        performance.mark('fc-rest-in');
      })();
    },
    /**
     * Emscripten's hook for a call into the rest before it is in. Input waits for the rest, so
     * only something unforeseen comes here; it is answered at once, from the compiled rest when it
     * is there, else by fetching it synchronously, and says so in the log.
     */
    loadNow(file, imports, name) {
      console.warn(`[warning] The game needed its rest (function ${name}) before it had arrived`);
      if (!this.module) {
        const xhr = new XMLHttpRequest();
        xhr.open('GET', this.file || file, false);
        xhr.overrideMimeType('text/plain; charset=x-user-defined');
        xhr.send(null);
        const text = xhr.responseText;
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
        this.module = new WebAssembly.Module(bytes);
      }
      const instance = new WebAssembly.Instance(this.module, imports);
      this.arrived(instance);
      return [instance, this.module];
    },
  };

  // --- The game's calls -------------------------------------------------------------------------

  function show(text, withReload) {
    messageText.textContent = text;
    const old = message.querySelector('button');
    if (old) old.remove();
    if (withReload) {
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = word('page.start_again') || 'Start again';
      again.addEventListener('click', () => location.reload());
      message.appendChild(again);
    }
    message.hidden = false;
  }

  // The game's log arrives through page.log, one call for each entry however many lines it has.
  // Anything else on stderr (the runtime's own complaints) comes a line at a time; a line's level
  // prefix holds for the lines that continue its message.
  function logEntry(level, text) {
    const line = `[${level}] ${text}`;
    if (level === 'info') console.info(line);
    else if (level === 'warning') console.warn(line);
    else console.error(line);
  }
  let logLevel = 'error';
  function logLine(text) {
    const m = /^\[(info|warning|error)\]/.exec(text);
    if (m) logLevel = m[1];
    if (logLevel === 'info') console.info(text);
    else if (logLevel === 'warning') console.warn(text);
    else console.error(text);
  }

  /**
   * Moves keyboard focus to the mirror element of node `id` (0: leave it where it is), for a player
   * on the keyboard or a screen reader: the element they were on (Play) is gone with its screen.
   */
  function focus(id) {
    if (pendingMirror !== null) {
      pendingFocus = id;
      return;
    }
    const el = mirrored.get(id);
    if (!el || !byKeys) return;
    if (el.tagName !== 'BUTTON') el.tabIndex = -1;  // a text element takes focus only when asked
    el.focus({ preventScroll: true });
  }

  const page = {
    log: logEntry,
    draw,
    accessibility,
    focus,
    announce(text) { live.textContent = text; },
    textEntry,
    offerFile,
    laterToGame,
    useWords,
    display(width, height, fullscreen) {
      if (fullscreen) {
        limitW = limitH = 0;
        const root = document.documentElement;
        if (root.requestFullscreen) root.requestFullscreen().catch(() => {});
      } else if (width > 0 && height > 0) {
        limitW = width;
        limitH = height;
        if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
      }
      fit();
    },
    start() {
      running = true;
      Module._fc_web_canvas_height(H);
    },
    quit() {
      running = false;
      for (const el of mirrored.values()) el.remove();
      mirrored.clear();
      live.textContent = '';
      stage.hidden = true;
      if (nameInput) nameInput.hidden = true;
      show(word('page.ended') || 'The game has ended.', true);
    },
    fatal(text) {
      running = false;
      show(text, true);
    },
    audio,
  };

  const recordOpening = window.FlashRecord && window.indexedDB ? FlashRecord.open('flashcards-record') : null;
  window.Module = {
    page,
    canvas,
    print: (text) => console.log(text),
    printErr: logLine,
    loadSplitModule: (file, imports, name) => rest.loadNow(file, imports, name),
    onAbort: (what) => page.fatal(word('page.stopped', { reason: what }) || 'Flash Cards stopped: ' + what),
    // The learning record is read from IndexedDB (record.js) while the game downloads (the runtime
    // calls preRun only once the wasm is in, too late to begin then); the game starts once it is in.
    preRun: [() => {
      if (!recordOpening) return;
      Module.addRunDependency('record');
      recordOpening.then((handle) => {
        Module.recordHandle = handle;
        Module.removeRunDependency('record');
      });
    }],
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('No offline play: ' + e));
    });
  }
})();
