// The browser build's static server (scripts/web.sh --serve, the browser tests and benchmark),
// and the compression of its files at build time.
//   node scripts/web-serve.mjs compress <folder>        writes NAME.gz and NAME.br beside each file
//   node scripts/web-serve.mjs serve <folder> [port]    serves the folder on 127.0.0.1
// A file is sent as its brotli or gzip copy when the browser accepts that encoding and the copy
// is there, with Content-Encoding and "Vary: Accept-Encoding" (caches keep the encodings apart).
import { createServer } from 'node:http';
import { readFile, writeFile, stat } from 'node:fs/promises';
import { join, extname, normalize } from 'node:path';
import { gzipSync, brotliCompressSync, constants } from 'node:zlib';
import { fileURLToPath } from 'node:url';

export const SERVED = ['index.html', 'citybus.js', 'citybus.wasm', 'citybus.data', 'sw.js', 'manifest.webmanifest', 'icon.svg'];

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

/// Writes a gzip (-9) and a brotli (quality 11) copy of each served file of `folder`.
export async function compressFolder(folder) {
  for (const name of SERVED) {
    const body = await readFile(join(folder, name));
    await writeFile(join(folder, name + '.gz'), gzipSync(body, { level: 9 }));
    await writeFile(join(folder, name + '.br'), brotliCompressSync(body, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    }));
  }
}

async function exists(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

/// The encoding to send: brotli, then gzip, among those the request accepts (q=0 refuses one).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) ok.add(name.trim().toLowerCase());
  }
  return ['br', 'gzip'].filter((e) => ok.has(e) || ok.has('*'));
}

/// Serves `folder` on 127.0.0.1:`port` (0: any free port); resolves to { url, close, server }.
/// `cacheControl` goes with every answer.
export function serveFolder(folder, { port = 0, cacheControl = 'no-cache' } = {}) {
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    } catch {
      res.writeHead(400);
      res.end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = join(folder, path);
    const headers = { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream', 'Cache-Control': cacheControl };
    if (path.endsWith('sw.js')) headers['Cache-Control'] = 'no-cache';  // a new build's worker is seen at once
    let body = null;
    for (const encoding of accepted(req.headers['accept-encoding'])) {
      const copy = file + (encoding === 'br' ? '.br' : '.gz');
      if (await exists(copy)) {
        body = await readFile(copy);
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    try {
      if (!body) body = await readFile(file);
    } catch {
      res.writeHead(404);
      res.end();
      return;
    }
    // Every file that has copies varies with the encoding asked for, the plain one too.
    if (headers['Content-Encoding'] || (await exists(file + '.gz'))) headers.Vary = 'Accept-Encoding';
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, server, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [command, folder, port] = process.argv.slice(2);
  if (command === 'compress' && folder) {
    await compressFolder(folder);
  } else if (command === 'serve' && folder) {
    const { url } = await serveFolder(folder, { port: Number(port || 8080) });
    console.error(`web-serve: serving ${folder} on ${url} (Ctrl-C stops)`);
  } else {
    console.error('usage: web-serve.mjs compress <folder> | serve <folder> [port]');
    process.exit(2);
  }
}
