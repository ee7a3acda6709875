// Serves the web build's static site. Loopback only unless --lan is given; files outside the site
// folder are never served.
// Usage: node scripts/serve-web.mjs [--site DIR] [--port N] [--lan]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Types sent gzipped to a browser that takes it, as any static host does: the WebAssembly and the
// data shrink to about a third, which is most of a slow connection's wait.
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg']);
const gzipped = new Map(); // file -> { key, body }, made once per version of the file

function gzippedBody(file, stat) {
  const key = `${stat.mtimeMs}:${stat.size}`;
  const kept = gzipped.get(file);
  if (kept && kept.key === key) return kept.body;
  const body = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  gzipped.set(file, { key, body });
  return body;
}

// Starts serving `site` on `host`:`port` (0: any free port); resolves to the listening server.
export function serveSite(site, { host = '127.0.0.1', port = 0 } = {}) {
  const root = path.resolve(site);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://site').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
        // The service worker keeps the site for offline play; the server always gives the latest.
        'Cache-Control': 'no-cache',
        Vary: 'Accept-Encoding',
      };
      const acceptsGzip = /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
      if (acceptsGzip && compressible.has(path.extname(file))) {
        let body;
        try {
          body = gzippedBody(file, stat);
        } catch {
          response.writeHead(500).end();
          return;
        }
        response.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': body.length });
        response.end(request.method === 'HEAD' ? undefined : body);
        return;
      }
      response.writeHead(200, { ...headers, 'Content-Length': stat.size });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

function networkAddresses() {
  return Object.values(os.networkInterfaces())
    .flat()
    .filter((a) => a && a.family === 'IPv4' && !a.internal)
    .map((a) => a.address);
}

async function main() {
  const args = process.argv.slice(2);
  let site = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build-web', 'site');
  let port = 8080;
  let lan = false;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--site' && i + 1 < args.length) site = args[++i];
    else if (args[i] === '--port' && i + 1 < args.length && /^\d+$/.test(args[i + 1])) port = Number(args[++i]);
    else if (args[i] === '--lan') lan = true;
    else {
      console.error('usage: serve-web.mjs [--site DIR] [--port N] [--lan]');
      process.exit(64);
    }
  }
  if (port > 65535) {
    console.error(`serve-web.mjs: no such port ${port}`);
    process.exit(64);
  }
  let server;
  try {
    server = await serveSite(site, { host: lan ? '0.0.0.0' : '127.0.0.1', port });
  } catch (error) {
    console.error(`Cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  }
  const actual = server.address().port;
  console.log(`Break the Bank is served at http://127.0.0.1:${actual}/`);
  for (const address of networkAddresses()) {
    if (lan) console.log(`On a phone on the same network: http://${address}:${actual}/`);
    else console.log(`This machine's network address is ${address}: start with --lan to let a phone on the same network open http://${address}:${actual}/`);
  }
  console.log('Ctrl-C stops the server.');
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
