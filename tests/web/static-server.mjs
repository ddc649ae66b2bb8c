// A static file server for the browser build, on 127.0.0.1 only, serving as a web host should:
// the right types, the pre-compressed .gz copy to a browser that takes gzip, the page and the
// service worker always asked again, the build's hashed files kept for a year.
//   node static-server.mjs DIR [PORT] [BASE]   (PORT 0 picks a free one; BASE e.g. /games/veltrane/)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};
// Names with a build id (index.0123456789ab.wasm) never change their content.
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

// Resolves with the listening server. Only files below dir are served, at base (a path that
// begins and ends with "/"); anything else, and any name in options.hide, is a 404.
export function serve(dir, port = 0, base = '/', options = {}) {
  const root = path.resolve(dir);
  const hidden = new Set(options.hide ?? []);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if ((request.method !== 'GET' && request.method !== 'HEAD') || !name.startsWith(base)) {
      response.writeHead(request.method === 'GET' || request.method === 'HEAD' ? 404 : 405).end();
      return;
    }
    name = name.slice(base.length) || 'index.html';
    const file = path.resolve(root, name);
    if (!file.startsWith(root + path.sep) || hidden.has(path.basename(file)) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    let body = file;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '') && fs.existsSync(file + '.gz')) {
      body = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = fs.statSync(body).size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    fs.createReadStream(body).pipe(response);
  });
  // Kept-alive connections would hold a closed server open; a test that takes the site away
  // ends them too.
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  server.shutdown = () => new Promise((resolve) => {
    server.close(() => resolve());
    for (const socket of sockets) {
      socket.destroy();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const base = process.argv[4] ?? '/';
  const server = await serve(process.argv[2] ?? '.', Number(process.argv[3] ?? 8080), base);
  console.log(`Veltrane: http://127.0.0.1:${server.address().port}${base}`);
}
