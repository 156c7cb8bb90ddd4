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

/** An RGBA image (width * height * 4 bytes, rows top to bottom) as a PNG file. */
function encodePng(width, height, rgba) {
  if (!(Number.isInteger(width) && Number.isInteger(height) && width > 0 && height > 0)) {
    throw new RangeError(`icon size must be a positive whole number of pixels, got ${width} x ${height}`);
  }
  if (rgba.length !== width * height * 4) throw new RangeError('pixel data does not match the size');
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 4 + 1)] = 0;  // no filter
    Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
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
