// The game's wasm by feature: each function's code, named from the link's symbol map
// (flashcards.js.symbols) and put under the part of the source its name comes from, so that what a
// new feature adds to the download is seen when it lands. Sizes are of the linked module before the
// size passes and the cut; brotli is of each feature's code alone.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// First match wins, on the start of a function's name (its namespace or class).
const FEATURES = [
  [/^(b2[A-Z]|Zintra::ballistics|host::Physics|projectile_demo)/, 'physics (Box2D)'],
  [/^learning::/, 'learning record'],
  [/^progress/, 'Progress'],
  [/^(PlayerPanel|NameEntry|Player)/, 'players\' panel'],
  [/^(scenes::|screens::|GameEvents|menus|title_layout|main_layout|\w+Behavior\b|TapToHear|GameSetup|GameOver)/, 'screens and scenes'],
  [/^(card_model|card_list|flash_card|FlashCard|Deck|Card)/, 'cards and decks'],
  [/^(game_sound|audio_synth|GameSound)/, 'sound'],
  [/^language/, 'languages'],
  [/^platform/, 'web platform'],
  [/^(host::|Zintra|palette|[Mm]essenger|TypedEvent|Subscription)/, 'host and kit'],
  [/^(nlohmann|fmt::)/, 'JSON and formatting'],
  [/^(std::|__cxxabiv1|__cxa|__|operator new|operator delete|mangled_name)/, 'C++ library'],
];

/** A function's name from the symbol map (which escapes spaces and brackets as \xx), without its
 * return type, its arguments or template arguments, nor the optimizer's prefix for merged copies. */
function head(name) {
  const plain = name.replace(/\\([0-9a-f]{2})/g, (m, hex) => String.fromCharCode(parseInt(hex, 16))).replace(/^byn\$mgfn-shared\$/, '');
  // The qualified name is the last word before the first bracket that opens the arguments.
  const cut = plain.search(/[(<]/);
  const before = (cut < 0 ? plain : plain.slice(0, cut)).trim().split(' ');
  return before[before.length - 1].replace(/^\(anonymous namespace\)::/, '');
}

function leb(bytes, at) {
  let value = 0, shift = 0, b;
  do {
    b = bytes[at++];
    value += (b & 0x7f) * 2 ** shift;
    shift += 7;
  } while (b & 0x80);
  return [value, at];
}

/** Where each defined function's code lies, by function index, and where the data lies. */
function functionSizes(bytes) {
  let at = 8, imported = 0, data = null;
  const sizes = new Map();
  while (at < bytes.length) {
    const id = bytes[at++];
    let size;
    [size, at] = leb(bytes, at);
    const end = at + size;
    if (id === 2) {  // imports: functions among them take the first indexes
      let n, p = at;
      [n, p] = leb(bytes, p);
      for (let i = 0; i < n; i++) {
        let len;
        [len, p] = leb(bytes, p); p += len;
        [len, p] = leb(bytes, p); p += len;
        const kind = bytes[p++];
        if (kind === 0) { [, p] = leb(bytes, p); imported++; }
        else if (kind === 1) { p++; const [flags, q] = leb(bytes, p); p = q; [, p] = leb(bytes, p); if (flags & 1) [, p] = leb(bytes, p); }
        else if (kind === 2) { const [flags, q] = leb(bytes, p); p = q; [, p] = leb(bytes, p); if (flags & 1) [, p] = leb(bytes, p); }
        else if (kind === 3) p += 2;
        else if (kind === 4) { p++; [, p] = leb(bytes, p); }
      }
    } else if (id === 10) {
      let n, p = at;
      [n, p] = leb(bytes, p);
      for (let i = 0; i < n; i++) {
        let len;
        const start = p;
        [len, p] = leb(bytes, p);
        sizes.set(imported + i, { from: start, to: p + len });
        p += len;
      }
    } else if (id === 11) {
      data = { from: at, to: end };
    }
    at = end;
  }
  return { sizes, data };
}

/** The features' sizes, largest first, or null when the link left no symbol map. */
function featureBytes(gameDir) {
  const wasmFile = path.join(gameDir, 'flashcards.wasm.orig');
  const mapFile = path.join(gameDir, 'flashcards.js.symbols');
  if (!fs.existsSync(wasmFile) || !fs.existsSync(mapFile)) return null;
  const bytes = fs.readFileSync(wasmFile);
  const { sizes, data } = functionSizes(bytes);
  const entries = fs.readFileSync(mapFile, 'utf8').split('\n').map((l) => /^(\d+):(.*)$/.exec(l)).filter(Boolean)
    .map((m) => ({ index: Number(m[1]), name: m[2] })).filter((e) => sizes.has(e.index));
  const groups = new Map();
  for (const e of entries) {
    const name = head(e.name);
    const feature = (FEATURES.find(([re]) => re.test(name)) || [null, /^[a-z_]\w*$/.test(name) ? 'C library' : 'other'])[1];
    if (!groups.has(feature)) groups.set(feature, []);
    const { from, to } = sizes.get(e.index);
    groups.get(feature).push(bytes.subarray(from, to));
  }
  const brotli = (b) => zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  const rows = [...groups].map(([name, parts]) => {
    const code = Buffer.concat(parts);
    return { name, raw: code.length, br: brotli(code), count: parts.length };
  });
  if (data) {
    const segment = bytes.subarray(data.from, data.to);
    rows.push({ name: 'data (texts, tables)', raw: segment.length, br: brotli(segment), count: 0 });
  }
  return rows.sort((a, b) => b.raw - a.raw);
}

module.exports = { featureBytes };
