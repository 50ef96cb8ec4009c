// Shared by the browser tests and the browser benchmark: a static server for build-web/, a
// headless chromium with software WebGL 2, and reading the page's pictures.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { createRequire } from 'node:module';
import { serveFolder } from '../../scripts/web-serve.mjs';

// puppeteer-core is installed into a folder of the build's own (scripts/web-test.sh).
const modules = process.env.CITYBUS_NODE_MODULES;
if (!modules) throw new Error('CITYBUS_NODE_MODULES must name the folder puppeteer-core is installed in');
const puppeteer = createRequire(join(modules, 'resolve.js'))('puppeteer-core');

/// Serves `folder` on 127.0.0.1 at a free port, compressed as scripts/web.sh --serve does;
/// resolves to { url, close }.
export function serve(folder) {
  return serveFolder(folder, { cacheControl: 'no-store' });
}

/// chromium's WebGL back ends on a machine whose only GL is Mesa's llvmpipe:
///  - llvmpipe: what a player's chromium here draws with. Chromium lists llvmpipe as a software
///    renderer and gives no WebGL at all until its "override software rendering list" switch is
///    on (--ignore-gpu-blocklist); then ANGLE draws through llvmpipe, and so does the compositor.
///    gl-egl is the same driver without an X server.
///  - swiftshader: chromium's own software renderer, headless chromium's fallback (deprecated,
///    hence --enable-unsafe-swiftshader); its pictures are the same on every machine.
export const GL_BACKENDS = {
  llvmpipe: ['--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
};

/// A headless chromium with a fresh profile; close() also removes the profile. CITYBUS_GL_FLAGS
/// replaces the WebGL back end's flags.
export async function launch({ width = 1280, height = 720, gl = 'swiftshader' } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'citybus-chromium-'));
  const args = [
    '--headless=new', ...(process.env.CITYBUS_GL_FLAGS ? process.env.CITYBUS_GL_FLAGS.split(' ') : GL_BACKENDS[gl]),
    // Nothing may reach out of this machine: no updates, sync or background fetches.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--disable-default-apps', '--disable-extensions', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required', '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
    `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args, defaultViewport: { width, height }, protocolTimeout: 600000,
  });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/// Opens `url` in a new tab and collects its console lines into page.lines (page.levels: the
/// console's level of each). `phone`: { width, height, scale } emulates a touch phone of that
/// page size and device pixel ratio.
/// A new tab. Chromium now and then loses track of a tab just closed and refuses the next one
/// ("Session with given id not found"): that is asked once more.
export async function newTab(browser) {
  try {
    return await browser.newPage();
  } catch (e) {
    if (!/Session with given id not found/.test(String(e.message))) throw e;
    await new Promise((r) => setTimeout(r, 500));
    return browser.newPage();
  }
}

export async function openPage(browser, url, phone = null) {
  const page = await newTab(browser);
  page.lines = [];
  page.levels = [];
  page.on('console', (m) => { page.lines.push(m.text()); page.levels.push(m.type()); });
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + (e.stack || e.message)));
  if (phone) {
    await page.emulate({
      userAgent: (await browser.userAgent()) + ' Mobile',
      viewport: { width: phone.width, height: phone.height, deviceScaleFactor: phone.scale || 1, isMobile: true, hasTouch: true,
                  isLandscape: phone.width > phone.height },
    });
  }
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

/// Fingers on the screen through the DevTools protocol: `type` touchStart, touchMove or touchEnd,
/// `points` every finger then down ([x, y, id] in page pixels; none for touchEnd).
export async function touch(page, type, points = []) {
  page.cdp = page.cdp || (await page.createCDPSession());
  await page.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
}

/// The page-pixel rectangle [x, y, width, height] of the active UI object `name`, waiting for it.
export async function uiRect(page, name, timeoutMs = 60000) {
  try {
    await page.waitForFunction((n) => citybus.uiRect && citybus.uiRect(n) !== null, { timeout: timeoutMs, polling: 100 }, name);
  } catch {
    throw new Error(`no '${name}' on screen within ${timeoutMs} ms. Page said:\n` + page.lines.slice(-20).join('\n'));
  }
  return page.evaluate((n) => citybus.uiRect(n), name);
}

/// The centre of a rectangle.
export const centre = ([x, y, w, h]) => [x + w / 2, y + h / 2];

/// Waits until the game has drawn `count` frames since the page loaded (or since `after`).
export async function waitForFrames(page, count, timeoutMs, what) {
  try {
    await page.waitForFunction((n) => typeof citybus !== 'undefined' && citybus.firstFrame !== null && citybus.frameCount >= n,
                               { timeout: timeoutMs, polling: 100 }, count);
  } catch (e) {
    throw new Error(`${what}: the game drew fewer than ${count} frames in ${timeoutMs} ms. Page said:\n` + page.lines.slice(-30).join('\n'));
  }
}

/// The scene of the latest frame.
export function scene(page) {
  return page.evaluate(() => (citybus.frames.length ? citybus.frames[citybus.frames.length - 1][0] : ''));
}

// ----- PNG (8-bit RGB/RGBA, as chromium writes them) --------------------------------------
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error('unexpected PNG format');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c); p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) line.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    prev = line;
  }
  return { width, height, at: (x, y) => [out[(y * width + x) * 3], out[(y * width + x) * 3 + 1], out[(y * width + x) * 3 + 2]] };
}

/// Share of the pixels of a rectangle within `tolerance` of `rgb`.
export function shareNear(img, [x0, y0, x1, y1], rgb, tolerance = 40) {
  let near = 0, all = 0;
  for (let y = y0; y < y1; y += 2) {
    for (let x = x0; x < x1; x += 2) {
      const p = img.at(x, y);
      if (Math.abs(p[0] - rgb[0]) + Math.abs(p[1] - rgb[1]) + Math.abs(p[2] - rgb[2]) <= tolerance) near++;
      all++;
    }
  }
  return near / all;
}

/// Number of distinct colours (to 4 bits a channel): a blank or one-colour page has a handful.
export function colourCount(img) {
  const seen = new Set();
  for (let y = 0; y < img.height; y += 4) for (let x = 0; x < img.width; x += 4) {
    const p = img.at(x, y);
    seen.add((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
  }
  return seen.size;
}

