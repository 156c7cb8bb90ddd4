// Assembles the page in build-web/: the hand-written page files, the compiled game (.js and .wasm),
// the icons, and the service worker with this build's file list and version. Scripts are minified
// (terser, from Debian's node-terser) and the page's comments and indentation dropped: a phone
// downloads every byte of them before the first frame. Beside each text or wasm file go its brotli
// (.br) and gzip (.gz) forms, for a server that sends them as they are (web/serve.js, docs/HOSTING.md).
//
//   node web/tools/build-site.js --game DIR --out DIR
'use strict';
const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { drawIcon, encodePng } = require('./icons.js');

let terser;
try {
  terser = require('terser');
} catch (e) {
  throw new Error('no terser for node: run scripts/install-deps.sh web (NODE_PATH=/usr/share/nodejs)');
}

const WEB = path.resolve(__dirname, '..');
const PAGE_FILES = ['index.html', 'record.js', 'page.js', 'speech.js', 'manifest.webmanifest'];
const GAME_FILES = ['flashcards.js', 'flashcards.wasm'];
// The rest of the game, when the wasm is split (tools/split-wasm.js): fetched after the first frame.
const REST_FILE = 'flashcards.deferred.wasm';
const ICONS = [
  { file: 'icon-192.png', size: 192, maskable: false },
  { file: 'icon-512.png', size: 512, maskable: false },
  { file: 'icon-maskable-512.png', size: 512, maskable: true },
];

// The files worth compressing: the icons are PNGs, compressed already.
const COMPRESSED = new Set(['.html', '.js', '.wasm', '.webmanifest']);

/**
 * The brotli and gzip forms of a file, each at its format's best: gzip from zopfli (Debian's zopfli,
 * a few per cent smaller than zlib's best and still plain gzip) where it is installed.
 */
function precompress(file, bytes) {
  const { BROTLI_PARAM_QUALITY, BROTLI_MAX_QUALITY, BROTLI_PARAM_SIZE_HINT } = zlib.constants;
  let gz;
  try {
    gz = execFileSync('zopfli', ['-c', file], { maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (e) {
    gz = zlib.gzipSync(bytes, { level: 9 });
  }
  return [
    ['.br', zlib.brotliCompressSync(bytes, { params: { [BROTLI_PARAM_QUALITY]: BROTLI_MAX_QUALITY, [BROTLI_PARAM_SIZE_HINT]: bytes.length } })],
    ['.gz', gz],
  ];
}

function args(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i], value = argv[i + 1];
    if (!['--game', '--out'].includes(name) || value === undefined) {
      throw new Error(`usage: build-site.js --game DIR --out DIR (bad argument ${name})`);
    }
    out[name.slice(2)] = path.resolve(value);
  }
  if (!out.game || !out.out) throw new Error('usage: build-site.js --game DIR --out DIR');
  return out;
}

/** Writes only when the bytes differ, so an unchanged build keeps its files' times. */
function write(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  fs.writeFileSync(file, bytes);
}

const LANG = path.resolve(WEB, '..', 'data', 'lang');

/**
 * The page's own words in every language (data/lang/<code>.json: the "page." texts and the game's
 * name), as the script index.html carries, so the page speaks the player's language before the game
 * has loaded.
 */
function pageTexts(rest) {
  const table = {};
  for (const file of fs.readdirSync(LANG).filter((f) => f.endsWith('.json')).sort()) {
    const all = JSON.parse(fs.readFileSync(path.join(LANG, file), 'utf8'));
    const words = {};
    for (const [key, text] of Object.entries(all)) if (key.startsWith('page.') || key === 'title.name') words[key] = text;
    table[path.basename(file, '.json')] = words;
  }
  // Safe inside a <script>: no "</" can end it early.
  const restLine = rest ? `window.FC_REST = ${JSON.stringify(rest)};` : '';
  return '<script>' + restLine + 'window.FC_TEXTS = ' + JSON.stringify(table).replace(/</g, '\\u003c') + ';</script>';
}


/**
 * A script as small as terser makes it without changing what it does: names local to a function are
 * shortened, but nothing global and no property, so the page, the game's glue and the tests still
 * meet under the same names (Module, Module.page, FlashRecord...). The game's glue is the exception
 * (`ownScope`): nothing outside it uses its top-level names but `Module`.
 */
async function minifyScript(name, text, { ownScope = false } = {}) {
  const options = { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } };
  if (ownScope) {
    // The game's glue shares only `Module` with the page and the tests: everything else it declares
    // at the top is its own, so those names are shortened too.
    options.toplevel = true;
    options.mangle = { toplevel: true, reserved: ['Module'] };
  }
  const result = await terser.minify(text, options);
  if (result.error || typeof result.code !== 'string') throw new Error(`cannot minify ${name}: ${result.error || 'no output'}`);
  return result.code;
}

/** The page without comments and indentation (it holds no preformatted text). */
function compactHtml(text) {
  return text
    .replace(/<!--[\s\S]*?-->/g, '')
    .replace(/\/\*[\s\S]*?\*\//g, '')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line)
    .join('\n') + '\n';
}

async function build({ game, out, compress = true }) {
  fs.mkdirSync(out, { recursive: true });
  const files = new Map();
  for (const f of PAGE_FILES) files.set(f, fs.readFileSync(path.join(WEB, f)));
  const index = files.get('index.html').toString('utf8');
  if (!index.includes('<!--@PAGE_TEXTS@-->')) throw new Error('index.html has no <!--@PAGE_TEXTS@--> marker');
  // The texts go in after the page is compacted, so nothing in them is taken for a comment.
  files.set('index.html', Buffer.from(index.replace('<!--@PAGE_TEXTS@-->', '@PAGE_TEXTS@')));
  for (const f of GAME_FILES) {
    const from = path.join(game, f);
    if (!fs.existsSync(from)) throw new Error(`missing ${from}: build the flashcards-web target first`);
    files.set(f, fs.readFileSync(from));
  }
  const rest = fs.existsSync(path.join(game, REST_FILE)) ? REST_FILE : null;
  if (rest) files.set(rest, fs.readFileSync(path.join(game, rest)));
  for (const [name, bytes] of files) {
    if (name.endsWith('.js')) files.set(name, Buffer.from(await minifyScript(name, bytes.toString('utf8'), { ownScope: name === 'flashcards.js' })));
    else if (name.endsWith('.html')) files.set(name, Buffer.from(compactHtml(bytes.toString('utf8'))));
  }
  {
    const page = files.get('index.html').toString('utf8');
    files.set('index.html', Buffer.from(page.replace('@PAGE_TEXTS@', () => pageTexts(rest))));
  }
  for (const icon of ICONS) files.set(icon.file, encodePng(icon.size, icon.size, drawIcon(icon.size, icon.maskable)));

  const template = fs.readFileSync(path.join(WEB, 'sw.js'), 'utf8');
  const hash = crypto.createHash('sha256').update(template);
  for (const [name, bytes] of [...files].sort(([a], [b]) => (a < b ? -1 : 1))) hash.update(name).update('\0').update(bytes);
  const version = hash.digest('hex').slice(0, 16);
  const cached = ['./', ...files.keys()];
  const worker = template
    .replace('@VERSION@', version)
    .replace('@FILES@', JSON.stringify(cached));
  files.set('sw.js', Buffer.from(await minifyScript('sw.js', worker)));

  for (const [name, bytes] of files) {
    write(path.join(out, name), bytes);
    if (!compress || !COMPRESSED.has(path.extname(name))) continue;
    // Made again only when the file changed since its copies were written.
    const target = path.join(out, name);
    const fresh = (suffix) => fs.existsSync(target + suffix) && fs.statSync(target + suffix).mtimeMs >= fs.statSync(target).mtimeMs;
    if (fresh('.br') && fresh('.gz')) continue;
    for (const [suffix, compressed] of precompress(target, bytes)) fs.writeFileSync(target + suffix, compressed);
  }
  return { version, files: [...files.keys()] };
}

if (require.main === module) {
  build(args(process.argv.slice(2))).then(({ version, files }) => {
    console.log(`build-site: ${files.length} files, version ${version}`);
  }).catch((e) => {
    console.error(`build-site: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { build };
