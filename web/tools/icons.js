// The app's icons, drawn here from a few shapes (no image files or fonts): a flash card with a plus
// and a times sign on the game's blue. Written as PNG with node's zlib.
'use strict';
const zlib = require('zlib');

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** The smaller of two deflate strategies for a PNG's image data. */
function deflate(raw) {
  const a = zlib.deflateSync(raw, { level: 9, memLevel: 9 });
  const b = zlib.deflateSync(raw, { level: 9, memLevel: 9, strategy: zlib.constants.Z_FILTERED });
  return a.length <= b.length ? a : b;
}

/**
 * Rows of `bpp`-byte pixels, each behind the PNG filter that leaves the smallest sum of magnitudes
 * (the usual heuristic), as one buffer ready to deflate.
 */
function filterRows(width, height, bpp, pixels) {
  const stride = width * bpp;
  const out = Buffer.alloc((stride + 1) * height);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const row = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : null;
    let best = null, bestType = 0, bestSum = Infinity;
    for (let type = 0; type < 5; type++) {
      let sum = 0;
      for (let i = 0; i < stride; i++) {
        const a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
        let predictor = 0;
        if (type === 1) predictor = a;
        else if (type === 2) predictor = b;
        else if (type === 3) predictor = (a + b) >> 1;
        else if (type === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        const v = (row[i] - predictor) & 0xff;
        line[i] = v;
        sum += v < 128 ? v : 256 - v;
      }
      if (sum < bestSum) { bestSum = sum; bestType = type; best = Buffer.from(line); }
    }
    out[y * (stride + 1)] = bestType;
    best.copy(out, y * (stride + 1) + 1);
  }
  return out;
}

/**
 * An RGBA image (width * height * 4 bytes, rows top to bottom) as a PNG file, losslessly: with a
 * palette (transparency included) when it has no more than 256 colours, as the icons' flat shapes
 * do, which makes the file a third of the size; as filtered RGBA otherwise.
 */
function encodePng(width, height, rgba) {
  if (!(Number.isInteger(width) && Number.isInteger(height) && width > 0 && height > 0)) {
    throw new RangeError(`icon size must be a positive whole number of pixels, got ${width} x ${height}`);
  }
  if (rgba.length !== width * height * 4) throw new RangeError('pixel data does not match the size');
  const pixels = Buffer.from(rgba.buffer, rgba.byteOffset, rgba.length);
  const count = new Map();
  for (let i = 0; i < pixels.length && count.size <= 256; i += 4) {
    const key = pixels.readUInt32BE(i);
    count.set(key, (count.get(key) || 0) + 1);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;  // bits per channel or palette index
  const chunks = [];
  if (count.size <= 256) {
    // Colours with some transparency first, so the transparency table stops at the last of them.
    const colours = [...count.keys()].sort((a, b) => ((a & 0xff) === 255) - ((b & 0xff) === 255) || count.get(b) - count.get(a));
    const index = new Map(colours.map((c, i) => [c, i]));
    const plte = Buffer.alloc(colours.length * 3);
    const alpha = [];
    colours.forEach((c, i) => {
      plte[i * 3] = c >>> 24;
      plte[i * 3 + 1] = (c >>> 16) & 0xff;
      plte[i * 3 + 2] = (c >>> 8) & 0xff;
      if ((c & 0xff) !== 255) alpha.push(c & 0xff);
    });
    const indices = Buffer.alloc(width * height);
    for (let i = 0; i < indices.length; i++) indices[i] = index.get(pixels.readUInt32BE(i * 4));
    ihdr[9] = 3;  // palette
    chunks.push(chunk('IHDR', ihdr), chunk('PLTE', plte));
    if (alpha.length) chunks.push(chunk('tRNS', Buffer.from(alpha)));
    // Palette indices are not numbers that predict each other: rows go unfiltered.
    const raw = Buffer.alloc((width + 1) * height);
    for (let y = 0; y < height; y++) indices.copy(raw, y * (width + 1) + 1, y * width, (y + 1) * width);
    chunks.push(chunk('IDAT', deflate(raw)));
  } else {
    ihdr[9] = 6;  // RGBA
    chunks.push(chunk('IHDR', ihdr), chunk('IDAT', deflate(filterRows(width, height, 4, pixels))));
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    ...chunks,
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Signed distances (negative inside) in units of the icon's side, origin at its centre, y down.
function roundedBox(x, y, hx, hy, r) {
  const qx = Math.abs(x) - hx + r, qy = Math.abs(y) - hy + r;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}
function rotate(x, y, deg) {
  const a = (deg * Math.PI) / 180, c = Math.cos(a), s = Math.sin(a);
  return [x * c + y * s, -x * s + y * c];
}
function plus(x, y, arm, half) {
  return Math.min(roundedBox(x, y, arm, half, half * 0.4), roundedBox(x, y, half, arm, half * 0.4));
}

const BLUE = [28, 95, 208];
const CARD = [255, 255, 255];
const ORANGE = [242, 140, 40];
const GREEN = [46, 160, 90];

/** The shapes from back to front: [distance function, colour]. */
function shapes(maskable) {
  // A maskable icon is cropped to a circle by the phone: keep the card within its safe zone.
  const k = maskable ? 0.78 : 1;
  const card = (x, y) => { const [u, v] = rotate(x, y, -8); return roundedBox(u, v, 0.34 * k, 0.25 * k, 0.05 * k); };
  const sign1 = (x, y) => { const [u, v] = rotate(x + 0.15 * k, y, -8); return plus(u, v, 0.1 * k, 0.03 * k); };
  const sign2 = (x, y) => { const [u, v] = rotate(x - 0.15 * k, y + 0.02 * k, 37); return plus(u, v, 0.1 * k, 0.03 * k); };
  const back = maskable ? () => -1 : (x, y) => roundedBox(x, y, 0.5, 0.5, 0.11);
  return [[back, BLUE], [card, CARD], [sign1, ORANGE], [sign2, GREEN]];
}

/** The icon as RGBA pixels, anti-aliased with 4 x 4 samples per pixel. */
function drawIcon(size, maskable = false) {
  if (!(Number.isInteger(size) && size > 0 && size <= 4096)) {
    throw new RangeError(`icon size must be a whole number of pixels from 1 to 4096, got ${size}`);
  }
  const layers = shapes(maskable);
  const out = new Uint8Array(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const x = (px + (sx + 0.5) / n) / size - 0.5, y = (py + (sy + 0.5) / n) / size - 0.5;
          let sr = 0, sg = 0, sb = 0, sa = 0;
          for (const [dist, c] of layers) {
            if (dist(x, y) <= 0) { sr = c[0]; sg = c[1]; sb = c[2]; sa = 255; }
          }
          r += sr; g += sg; b += sb; a += sa;
        }
      }
      const o = (py * size + px) * 4, m = n * n;
      // Colours are averaged over covered samples only, so edges do not darken toward transparent.
      const covered = a / 255;
      out[o] = covered ? Math.round(r / covered) : 0;
      out[o + 1] = covered ? Math.round(g / covered) : 0;
      out[o + 2] = covered ? Math.round(b / covered) : 0;
      out[o + 3] = Math.round(a / m);
    }
  }
  return out;
}

module.exports = { encodePng, drawIcon, crc32 };
