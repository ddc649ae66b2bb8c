// Reads the PNG files Chromium's screenshots are (8-bit grey, RGB or RGBA, not interlaced) into
// RGBA pixels, and shrinks a picture by area averaging: a screenshot at a device pixel ratio
// becomes one pixel per CSS pixel.
import zlib from 'node:zlib';

export function decodePng(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (bytes.length < 8 || signature.some((b, i) => bytes[i] !== b)) {
    throw new Error('not a PNG file');
  }
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      channels = { 0: 1, 2: 3, 6: 4 }[colour];
      if (depth !== 8 || channels === undefined || interlace !== 0) {
        throw new Error(`PNG of a kind this reader does not take (depth ${depth}, colour ${colour}, interlace ${interlace})`);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = up[x];
      const c = x >= channels ? up[x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG row filter ${filter} unknown`);
      out[x] = (line[x] + predicted) & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    for (let k = 0; k < 3; ++k) {
      rgba[i * 4 + k] = rows[i * channels + (channels === 1 ? 0 : k)];
    }
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}

// The picture at width x height, each pixel the area-weighted mean of the pixels it covers.
export function shrink(picture, width, height) {
  const sx = picture.width / width, sy = picture.height / height;
  const out = new Float64Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const y0 = y * sy, y1 = (y + 1) * sy;
    for (let x = 0; x < width; ++x) {
      const x0 = x * sx, x1 = (x + 1) * sx;
      const sum = [0, 0, 0, 0];
      let area = 0;
      for (let py = Math.floor(y0); py < Math.min(Math.ceil(y1), picture.height); ++py) {
        const wy = Math.min(py + 1, y1) - Math.max(py, y0);
        for (let px = Math.floor(x0); px < Math.min(Math.ceil(x1), picture.width); ++px) {
          const w = wy * (Math.min(px + 1, x1) - Math.max(px, x0));
          const i = (py * picture.width + px) * 4;
          for (let k = 0; k < 4; ++k) sum[k] += picture.rgba[i + k] * w;
          area += w;
        }
      }
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = sum[k] / area;
    }
  }
  return { width, height, rgba: out };
}

// The mean difference of two pictures of one size over the colour channels, 0 to 255.
export function meanDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`pictures of different sizes (${a.width}x${a.height}, ${b.width}x${b.height})`);
  }
  let sum = 0;
  for (let i = 0; i < a.width * a.height; ++i) {
    for (let k = 0; k < 3; ++k) sum += Math.abs(a.rgba[i * 4 + k] - b.rgba[i * 4 + k]);
  }
  return sum / (a.width * a.height * 3);
}
