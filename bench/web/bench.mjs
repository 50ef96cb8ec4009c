// The browser build's figures, against the desktop window in the same run:
//  - download: gzip -9 of citybus.wasm + citybus.js + citybus.data
//  - load: from navigation start to the first frame the game draws (the title card), to the main
//    menu's first frame, and the part of that after the title card's fixed 3 s (median of
//    several fresh loads)
//  - the GamePlay frame: the self-driving player's first trip in the page (frame-to-frame time
//    and the frame's own work), against the desktop program's offscreen window playing the same
//    trip (--autoplay, --frame-times), over the same stretch of game time. The desktop trip runs
//    before and after the page's, so a machine busy with other work shows as two figures apart.
//  - the phone frame: the same stretch of the trip on a phone's canvas, 2400 x 1080 device pixels
//    (a 1200 x 540 page at twice the density), frame to frame, with the 3D scene's resolution
//    scale the game picked (the UI draws at full resolution)
//  WebGL draws on llvmpipe, as a player's chromium on this machine does (tests/web/page.mjs
//  says why); CITYBUS_GL_FLAGS picks another back end.
//   node bench/web/bench.mjs <build-web folder> <desktop citybus executable>
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { execFileSync } from 'node:child_process';
import { serve, launch, openPage } from '../../tests/web/page.mjs';

const HOLD_MS = 3000;  // the title card's wait before the menu loads

const [folder, desktopExe] = process.argv.slice(2);
if (!folder || !desktopExe) throw new Error('usage: bench.mjs <build-web folder> <desktop citybus executable>');
const LOADS = 5;
const WINDOW = [15, 45];  // seconds of GamePlay game time compared: the bus driving, past the walk
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const PHONE = { width: 1200, height: 540, deviceScaleFactor: 2 };  // 2400 x 1080 device pixels
const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * q))] : NaN; };
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const fmt = (x, d = 1) => Number(x).toFixed(d);
const results = [];
const report = (name, value, unit, target, ok) => {
  results.push({ name, value, unit, target, ok });
  console.log(`${name.padEnd(44)} ${String(value).padStart(9)} ${unit.padEnd(3)}  ${target ? `target ${target}: ${ok ? 'met' : 'MISSED'}` : ''}`);
};

// ----- download -----------------------------------------------------------------------------
let gz = 0, raw = 0;
for (const f of ['citybus.wasm', 'citybus.js', 'citybus.data']) {
  const b = readFileSync(join(folder, f));
  raw += b.length;
  gz += gzipSync(b, { level: 9 }).length;
}
report('download, gzip (wasm + js + data)', fmt(gz / 1e6, 2), 'MB', '<= 8 MB', gz <= 8e6);
report('download, uncompressed', fmt(raw / 1e6, 2), 'MB');

// ----- desktop: the same trip in the offscreen window -------------------------------------------
const inWindow = (frames) => {
  const start = frames.find((f) => f[0] === 'GamePlay');
  if (!start) return [];
  return frames.filter((f) => f[0] === 'GamePlay' && f[2] - start[2] >= WINDOW[0] && f[2] - start[2] < WINDOW[1]);
};
function desktopTrip() {
  const scratch = mkdtempSync(join(tmpdir(), 'citybus-webbench-'));
  const csv = join(scratch, 'frames.csv');
  execFileSync(desktopExe, ['--autoplay', '1', '--uncapped', '--frames', String(60 * (WINDOW[1] + 30)), '--quiet',
                            '--frame-times', csv, '--save-file', join(scratch, 'save.db')], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', XDG_CONFIG_HOME: scratch,
           XDG_STATE_HOME: scratch, DISPLAY: '' },
    stdio: ['ignore', 'ignore', 'inherit'], timeout: 600000,
  });
  const rows = readFileSync(csv, 'utf8').trim().split('\n').map((l) => l.split(',')).map(([sc, ms, t]) => [sc, Number(ms), Number(t)]);
  rmSync(scratch, { recursive: true, force: true });
  const frames = inWindow(rows).map((f) => f[1]);
  if (frames.length < 100) throw new Error(`the desktop run drew only ${frames.length} GamePlay frames in the window`);
  return { ms: median(frames), count: frames.length };
}
const desktopBefore = desktopTrip();

// ----- the page ---------------------------------------------------------------------------------
const server = await serve(folder);
const chrome = await launch({ gl: 'llvmpipe' });
try {
  const firsts = [], menus = [], afterHold = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await openPage(chrome.browser, `${server.url}?store=bench-load-${Date.now()}`);
    await page.waitForFunction(() => typeof citybus !== 'undefined' && 'MainMenu' in citybus.sceneStarts, { timeout: 120000, polling: 50 });
    const [first, firstWork, menu] = await page.evaluate(() => [citybus.firstFrame, citybus.frames[0][1], citybus.sceneStarts.MainMenu]);
    firsts.push(first);
    menus.push(menu);
    // The title card's clock starts with its first frame's tick and the menu loads 3 s later.
    afterHold.push(menu - (first - firstWork + HOLD_MS));
    await page.close();
  }
  report('load to the first frame (title card), median', fmt(median(firsts) / 1000, 2), 's');
  report('load to the main menu\'s first frame, median', fmt(median(menus) / 1000, 2), 's', '<= 3 s', median(menus) <= 3000);
  report('  of it after the title card\'s 3 s, median', fmt(median(afterHold) / 1000, 2), 's');

  // The self-driving player's trip in a page; resolves to the frames of the measured stretch.
  async function pageTrip(page, what) {
    const deadline = Date.now() + 15 * 60000;
    for (;;) {
      const frames = await page.evaluate(() => citybus.frames);
      const start = frames.find((f) => f[0] === 'GamePlay');
      if (start && frames[frames.length - 1][2] - start[2] >= WINDOW[1]) return inWindow(frames);
      if (Date.now() > deadline) throw new Error(`${what}: the page did not reach the end of the measured stretch in 15 minutes`);
      await sleep(2000);
    }
  }
  const intervalsOf = (win) => win.slice(1).map((f, i) => f[3] - win[i][3]);  // the window's frames are consecutive

  const page = await openPage(chrome.browser, `${server.url}?autoplay=1&store=bench-trip-${Date.now()}`);
  const win = await pageTrip(page, 'the 1280 x 720 page');
  const intervals = intervalsOf(win);
  const pageWork = median(win.map((f) => f[1]));
  const pageInterval = median(intervals);
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
  });
  await page.close();

  // The phone's canvas twice: the scale the game picks, and full resolution fixed (what the
  // picking gains).
  const phones = [];
  for (const scale of ['', '1']) {
    const phone = await chrome.browser.newPage();
    await phone.setViewport(PHONE);
    await phone.goto(`${server.url}?autoplay=1&store=bench-phone-${Date.now()}${scale ? '&scale=' + scale : ''}`, { waitUntil: 'load' });
    const phoneWin = await pageTrip(phone, 'the phone page');
    const canvas = await phone.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    phones.push({ scale, win: phoneWin, intervals: intervalsOf(phoneWin), canvas });
    await phone.close();  // the last one: the desktop's second trip has the machine to itself
  }
  const desktopAfter = desktopTrip();
  const desktopMs = (desktopBefore.ms + desktopAfter.ms) / 2;
  report('desktop GamePlay frame (offscreen), before', fmt(desktopBefore.ms), 'ms');
  report('desktop GamePlay frame (offscreen), after', fmt(desktopAfter.ms), 'ms');
  report('page GamePlay frame work, median', fmt(pageWork), 'ms');
  report('page GamePlay frame to frame, median', fmt(pageInterval), 'ms');
  const ratio = Math.max(pageWork, pageInterval) / desktopMs;
  report('page / desktop GamePlay frame', fmt(ratio, 2), 'x', '<= 2.5x', ratio <= 2.5);
  for (const { scale, win: phoneWin, intervals: phoneIntervals, canvas } of phones) {
    const how = scale ? `scale fixed at ${scale}` : 'scale picked';
    const phoneMedian = median(phoneIntervals), phoneP99 = quantile(phoneIntervals, 0.99);
    const target = !scale;  // the targets are for the game's own choice
    report(`phone frame to frame (${canvas.join('x')}, ${how}), median`, fmt(phoneMedian), 'ms', target ? '<= 16.7 ms' : '', target ? phoneMedian <= 16.7 : undefined);
    report(`phone frame to frame (${canvas.join('x')}, ${how}), p99`, fmt(phoneP99), 'ms', target ? '<= 25 ms' : '', target ? phoneP99 <= 25 : undefined);
    report(`  3D resolution scale, median (last)`, `${fmt(median(phoneWin.map((f) => f[4])), 2)} (${fmt(phoneWin[phoneWin.length - 1][4], 2)})`, '');
    report('  frame work, median', fmt(median(phoneWin.map((f) => f[1]))), 'ms');
  }
  if (Math.abs(desktopBefore.ms - desktopAfter.ms) > 0.25 * desktopMs) {
    console.log('(the desktop figures before and after the page differ by more than a quarter: the machine is busy with other work)');
  }
  console.log(`(${win.length} page frames and ${desktopBefore.count} + ${desktopAfter.count} desktop frames from ${WINDOW[0]} to ${WINDOW[1]} s of GamePlay;`
              + ` the renderer: ${renderer})`);
} finally {
  await chrome.close();
  await server.close();
}
process.exit(results.every((r) => r.ok !== false) ? 0 : 1);
