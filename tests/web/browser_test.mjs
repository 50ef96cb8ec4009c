// The browser build played in headless chromium (software WebGL 2): the menu is drawn, a tap
// opens the store, the back gesture asks to quit and leaves the store, QUIT leaves the page, the
// self-driving player completes a trip and its cash survives a reload and a closed tab, a damaged
// store is set aside, a refused or cleared store is reopened or reported; on emulated touch
// phones the screens are laid out upright, two fingers drive with the buttons and the wheel, and
// fullscreen is asked on a tap's end; the files come compressed and the game starts offline. Pictures of every
// check go to $CITYBUS_WEB_SHOTS (default build-web/shots).
//   node tests/web/browser_test.mjs <build-web folder>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { request } from 'node:http';
import { serve, launch, openPage, waitForFrames, scene, decodePng, shareNear, colourCount, touch, uiRect, centre, newTab } from './page.mjs';

const folder = process.argv[2];
if (!folder) throw new Error('usage: browser_test.mjs <build-web folder>');
const shots = process.env.CITYBUS_WEB_SHOTS || join(folder, 'shots');
mkdirSync(shots, { recursive: true });
const only = process.env.CITYBUS_WEB_ONLY;  // run one check by name while working on it

// The UI's colours (content/ui_style.h). The menu's buttons are found by colour down one column
// of the picture, left of their words (the layout may move them): the title banner is the first
// run of the primary colour in the margin column; PLAY the first in the buttons' column, SETTINGS
// and RATE US the first two of the secondary colour there, QUIT the danger one.
const PRIMARY = [245, 181, 13], SECONDARY = [51, 115, 199], DANGER = [214, 61, 56];
const MARGIN = 20, COLUMN = 70;

function near(p, rgb, tolerance = 40) {
  return Math.abs(p[0] - rgb[0]) + Math.abs(p[1] - rgb[1]) + Math.abs(p[2] - rgb[2]) <= tolerance;
}
/// Vertical runs (at least 30 px) of `rgb` down column x: [[top, bottom], ...]; a gap of a few
/// pixels (an edge's shading) does not end a run.
function runsOf(img, x, rgb) {
  const runs = [];
  let start = -1, gap = 0;
  for (let y = 0; y < img.height; y++) {
    if (near(img.at(x, y), rgb)) {
      if (start < 0) start = y;
      gap = 0;
    } else if (start >= 0 && ++gap > 4) {
      if (y - gap - start >= 30) runs.push([start, y - gap]);
      start = -1;
    }
  }
  if (start >= 0 && img.height - gap - start >= 30) runs.push([start, img.height - gap]);
  return runs;
}
function menuButtons(img) {
  const title = runsOf(img, MARGIN, PRIMARY)[0];
  const primary = runsOf(img, COLUMN, PRIMARY).filter((r) => !title || r[0] > title[1]);
  const secondary = runsOf(img, COLUMN, SECONDARY), danger = runsOf(img, COLUMN, DANGER);
  const mid = (r) => (r ? Math.round((r[0] + r[1]) / 2) : -1);
  return { title, play: primary[0], settings: secondary[0], rate: secondary[1], quit: danger[0],
           playAt: [COLUMN + 150, mid(primary[0])], rateAt: [COLUMN + 150, mid(secondary[1])] };
}
/// The menu with its title banner, PLAY, SETTINGS, RATE US and QUIT in their colours, in order.
function expectMenu(img, what) {
  const b = menuButtons(img);
  for (const part of ['title', 'play', 'settings', 'rate', 'quit']) expect(b[part], `${what}: no ${part} in its colour`);
  expect(b.title[1] < b.play[0] && b.play[1] < b.settings[0] && b.rate[1] < b.quit[0], `${what}: the menu's parts are out of order`);
  return b;
}
const STORE_BAR = [200, 2, 1080, 12];
const COMPLETE_BANNER = [300, 85, 980, 150];  // the trip complete panel's title band  // the store's dark top bar, where the menu shows the street
const BAND = [20, 24, 33];
const TRIP_MINUTES = Number(process.env.CITYBUS_WEB_TRIP_MINUTES || 12);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
let server, chrome;

async function check(name, body) {
  if (only && !only.split(',').some((o) => name.startsWith(o))) return;
  const t0 = Date.now();
  try {
    await body();
    console.log(`ok    ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures.push(name);
    console.log(`FAIL  ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)\n      ${String(e.message).replace(/\n/g, '\n      ')}`);
  }
}

function expect(ok, what) { if (!ok) throw new Error(what); }

async function picture(page, name) {
  const file = join(shots, name + '.png');
  return decodePng(await page.screenshot({ path: file }));
}

/// Waits until the main menu has been drawn for a while (past the title card).
async function untilMenu(page, what) {
  try {
    await page.waitForFunction(() => citybus.frames.some((f) => f[0] === 'MainMenu'), { timeout: 90000, polling: 200 });
  } catch {
    throw new Error(`${what}: no main menu within 90 s. Page said:\n` + page.lines.slice(-30).join('\n'));
  }
  await framesLater(page, 20, what);
}

async function framesLater(page, count, what) {
  const n = await page.evaluate(() => citybus.frameCount);
  await waitForFrames(page, n + count, 60000, what);
}

function storeValue(page, store, key) {
  return page.evaluate((s, k) => citybus.stores[s] && citybus.stores[s].values.get(k), store, key);
}

const PHONE_UPRIGHT = { width: 412, height: 915 }, PHONE_UPRIGHT_SMALL = { width: 390, height: 844 };
const PHONE_SIDEWAYS = { width: 915, height: 412 };
const NOTICE_RED = [150, 25, 20];

/// Taps the active UI object `name` at its centre.
async function tapUi(page, name) {
  await page.touchscreen.tap(...centre(await uiRect(page, name)));
}
function inside([x, y, w, h], width, height) { return x >= 0 && y >= 0 && x + w <= width + 0.5 && y + h <= height + 0.5; }
function apart(a, b) { return a[0] + a[2] <= b[0] || b[0] + b[2] <= a[0] || a[1] + a[3] <= b[1] || b[1] + b[3] <= a[1]; }
/// The named objects are all on the page and none overlaps another.
async function expectLaidOut(page, names, view, what) {
  const rects = {};
  for (const n of names) rects[n] = await uiRect(page, n, 20000);
  for (const n of names) expect(inside(rects[n], view.width, view.height), `${what}: ${n} ${rects[n].map(Math.round)} leaves the ${view.width}x${view.height} page`);
  for (let i = 0; i < names.length; i++) {
    for (let j = i + 1; j < names.length; j++) {
      expect(apart(rects[names[i]], rects[names[j]]), `${what}: ${names[i]} overlaps ${names[j]}`);
    }
  }
  return rects;
}
/// From the main menu as a player: PLAY, SELECT the owned bus, the first city, DRIVE; resolves
/// once the trip's scene draws.
async function intoTrip(page) {
  await tapUi(page, 'Play');
  await tapUi(page, 'Buy');
  await tapUi(page, 'City1');
  await tapUi(page, 'Next');
  await page.waitForFunction(() => 'GamePlay' in citybus.sceneStarts, { timeout: 90000, polling: 200 });
}
const gameTime = (page) => page.evaluate(() => citybus.frames[citybus.frames.length - 1][2]);
const speed = async (page) => Number(await page.evaluate(() => citybus.uiText('Speed')));
/// Response headers of `path` from the test server, asked with `encoding`.
function headersOf(path, encoding) {
  return new Promise((resolve, reject) => {
    const req = request(new URL(path, server.url), { headers: { 'Accept-Encoding': encoding } }, (res) => {
      let size = 0;
      res.on('data', (d) => { size += d.length; });
      res.on('end', () => resolve({ ...res.headers, status: res.statusCode, size }));
    });
    req.on('error', reject);
    req.end();
  });
}

try {
  server = await serve(folder);
  chrome = await launch();

  await check('menu is drawn with the title colours', async () => {
    const page = await openPage(chrome.browser, server.url);
    await untilMenu(page, 'menu');
    const img = await picture(page, 'menu');
    expect(colourCount(img) > 60, `the page is nearly blank: ${colourCount(img)} colours`);
    expectMenu(img, 'menu');
    expect(!page.lines.some((l) => l.startsWith('pageerror')), 'the page reported errors:\n' + page.lines.join('\n'));
    await page.close();
  });

  await check('a tap on PLAY opens the store', async () => {
    const page = await openPage(chrome.browser, server.url);
    await untilMenu(page, 'store');
    const before = await picture(page, 'store-before');
    expect(shareNear(before, STORE_BAR, BAND, 30) < 0.5, 'the menu already shows a dark bar at the top');
    await page.touchscreen.tap(...expectMenu(before, 'before PLAY').playAt);
    await framesLater(page, 15, 'store');
    const store = await picture(page, 'store');
    expect(shareNear(store, STORE_BAR, BAND, 30) > 0.6, 'no store top bar after the tap on PLAY');
    expect(!menuButtons(store).play, 'the PLAY button is still there after the tap');
    await page.close();
  });

  await check('RATE US opens the store page in a new tab', async () => {
    const page = await openPage(chrome.browser, server.url);
    await untilMenu(page, 'rate');
    const menu = expectMenu(await picture(page, 'rate-menu'), 'before RATE US');
    // The address cannot load here (no network): the tab is there, on an error page or still
    // on its way, whatever chromium shows it as.
    const before = new Set(chrome.browser.targets());
    const opened = chrome.browser.waitForTarget((t) => t.type() === 'page' && !before.has(t), { timeout: 20000 }).catch(() => null);
    await page.touchscreen.tap(...menu.rateAt);
    const tab = await opened;
    expect(tab, 'no new tab opened after the tap on RATE US. Page said:\n' + page.lines.slice(-10).join('\n'));
    expect(page.url().startsWith(server.url), 'the game\'s own tab left the game: ' + page.url());
    const other = await tab.page();
    if (other) await other.close();
    await page.close();
  });

  await check('the back gesture is the back key: the quit question, then the menu again', async () => {
    const page = await openPage(chrome.browser, server.url);
    await untilMenu(page, 'back');
    await page.goBack();
    await framesLater(page, 15, 'back');
    const asked = await picture(page, 'back-quit');
    expect(!menuButtons(asked).quit, 'the menu is still shown after the back gesture');
    expect(page.url().startsWith(server.url), 'the back gesture left the game\'s page: ' + page.url());
    await page.goBack();
    await framesLater(page, 15, 'back again');
    const menu = await picture(page, 'back-menu');
    expectMenu(menu, 'after the second back gesture');
    expect(page.url().startsWith(server.url), 'the second back gesture left the game\'s page: ' + page.url());
    await page.close();
  });

  await check('the self-driving player completes a trip and its cash outlives the tab', async () => {
    const name = 'trip-' + Date.now();
    const page = await openPage(chrome.browser, `${server.url}?autoplay=1&store=${name}`);
    const start = Date.now();
    let line;
    while (!(line = page.lines.find((l) => l.startsWith('trip ')))) {
      expect(Date.now() - start < TRIP_MINUTES * 60000,
             `no trip ended within ${TRIP_MINUTES} minutes; scene ${await scene(page)}. Page said:\n` + page.lines.slice(-20).join('\n'));
      expect(!page.lines.some((l) => l.startsWith('pageerror')), 'the page stopped:\n' + page.lines.slice(-20).join('\n'));
      await sleep(2000);
    }
    // The picture waits for the trip complete panel's banner in full colour: a picture taken
    // while the drop-off's fade still dims the screen shows little of the trip.
    let shown = 0;
    for (const until = Date.now() + 20000; shown <= 0.6 && Date.now() < until;) {
      shown = shareNear(await picture(page, 'trip'), COMPLETE_BANNER, PRIMARY);
      if (shown <= 0.6) await sleep(500);
    }
    expect(shown > 0.6, 'the trip complete panel\'s banner is not on screen after the trip');
    expect(/ completed /.test(line), 'the trip did not complete: ' + line);
    const cash = Number(/cash \$ ([\d,]+)/.exec(line)[1].replace(/,/g, ''));
    expect(cash > 100, `the trip paid nothing: ${line}`);
    expect(await storeValue(page, name, 'TotalCash') === cash, 'the store does not hold the cash the trip reported');
    // Close the tab at once: whatever IndexedDB has not committed yet is in the journal.
    await page.close();

    const again = await openPage(chrome.browser, `${server.url}?store=${name}`);
    await untilMenu(again, 'reload');
    await picture(again, 'trip-reloaded');
    const kept = await storeValue(again, name, 'TotalCash');
    expect(kept === cash, `after a reload the store holds ${kept}, not the ${cash} earned`);
    await again.reload({ waitUntil: 'load' });
    await untilMenu(again, 'second reload');
    expect(await storeValue(again, name, 'TotalCash') === cash, 'the cash is gone after a second reload');
    try {
      await again.waitForFunction((s) => Object.keys(citybus.stores[s].journal).length === 0, { timeout: 10000 }, name);
    } catch {
      throw new Error('the journal still holds writes IndexedDB should have committed');
    }
    await again.close();
  });

  await check('a damaged store is set aside and the game starts afresh', async () => {
    const name = 'damaged-' + Date.now();
    const page = await openPage(chrome.browser, `${server.url}?store=${name}`);
    await untilMenu(page, 'damaged');
    await page.evaluate((s) => new Promise((resolve, reject) => {
      const open = indexedDB.open('citybus', 1);
      open.onsuccess = () => {
        const tx = open.result.transaction('values', 'readwrite');
        tx.objectStore('values').put(5000, [s, 'TotalCash']);
        tx.objectStore('values').put('lots', [s, 'SelectedPlayer']);
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), name);
    await page.reload({ waitUntil: 'load' });
    await untilMenu(page, 'damaged reload');
    await picture(page, 'damaged');
    const aside = await page.evaluate((s) => citybus.stores[s].aside, name);
    expect(aside.startsWith('corrupt-'), 'the damaged store was not set aside');
    expect(page.lines.some((l) => l.includes('was damaged') && l.includes(aside)), 'the game did not say the store was set aside');
    expect(await storeValue(page, name, 'TotalCash') !== 5000, 'the game kept reading the damaged store');
    const kept = await page.evaluate((s, a) => new Promise((resolve) => {
      const open = indexedDB.open('citybus', 1);
      open.onsuccess = () => {
        const get = open.result.transaction('aside').objectStore('aside').get([s, a]);
        get.onsuccess = () => { open.result.close(); resolve(get.result); };
      };
    }), name, aside);
    expect(kept && kept.records.some((r) => r[0] === 'TotalCash' && r[1] === 5000), 'the set-aside copy lost the old records');
    await page.close();
  });

  await check('the files come compressed, with a manifest, an icon and the console\'s levels', async () => {
    for (const [encoding, expected] of [['br, gzip', 'br'], ['gzip', 'gzip'], ['identity', undefined]]) {
      const h = await headersOf('citybus.wasm', encoding);
      expect(h.status === 200 && h['content-type'] === 'application/wasm', `citybus.wasm (${encoding}): ${h.status} ${h['content-type']}`);
      expect(h['content-encoding'] === expected, `citybus.wasm asked with ${encoding} came as ${h['content-encoding']}`);
      expect(h.vary === 'Accept-Encoding', `citybus.wasm (${encoding}) has no Vary: Accept-Encoding`);
    }
    const plain = await headersOf('citybus.data', 'identity'), packed = await headersOf('citybus.data', 'br');
    expect(packed.size < plain.size / 2, `citybus.data: ${packed.size} bytes as brotli, ${plain.size} plain`);
    const missing = [];
    const page = await newTab(chrome.browser);
    page.on('response', (r) => { if (r.status() >= 400) missing.push(r.status() + ' ' + r.url()); });
    page.lines = [];
    page.levels = [];
    page.on('console', (m) => { page.lines.push(m.text()); page.levels.push(m.type()); });
    await page.goto(server.url, { waitUntil: 'load' });
    await untilMenu(page, 'files');
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return link ? (await fetch(link.href)).json() : null;
    });
    expect(manifest && manifest.name === 'City Bus' && manifest.icons.length > 0, 'no web-app manifest with a name and icons');
    const icon = await page.evaluate(async () => {
      const r = await fetch(document.querySelector('link[rel=icon]').href);
      return [r.status, r.headers.get('content-type')];
    });
    expect(icon[0] === 200 && icon[1] === 'image/svg+xml', 'no icon: ' + icon);
    expect(missing.length === 0, 'files the page asked for are missing:\n' + missing.join('\n'));
    const levelOf = (prefix) => page.levels[page.lines.findIndex((l) => l.startsWith(prefix))];
    expect(levelOf('[info] ') === 'info', `an [info] line went to the console as ${levelOf('[info] ')}`);
    expect(!page.lines.some((l) => /settings file/i.test(l)), 'the console warns about a settings file:\n' + page.lines.join('\n'));
    await page.close();
  });

  await check('the back key in the store and the city list goes to the screen before', async () => {
    const page = await openPage(chrome.browser, server.url);
    await untilMenu(page, 'store back');
    await tapUi(page, 'Play');
    await uiRect(page, 'Buy');
    await page.goBack();
    await framesLater(page, 15, 'store back');
    expectMenu(await picture(page, 'store-back'), 'after the back gesture in the store');
    await tapUi(page, 'Play');
    await tapUi(page, 'Buy');
    await uiRect(page, 'City1');
    await page.goBack();
    await framesLater(page, 15, 'cities back');
    expect(await page.evaluate(() => citybus.uiRect('City1') === null && citybus.uiRect('Buy') !== null),
           'the back gesture on the city list did not go back to the store');
    expect(page.url().startsWith(server.url), 'the back gesture left the game\'s page: ' + page.url());
    await page.close();
  });

  await check('QUIT leaves the page: back to the page before, or a closed game a tap restarts', async () => {
    const page = await newTab(chrome.browser);
    page.lines = [];
    page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
    await page.goto('about:blank');
    await page.goto(server.url, { waitUntil: 'load' });
    await untilMenu(page, 'quit');
    await tapUi(page, 'Quit');
    await tapUi(page, 'Yes');
    await page.waitForFunction(() => location.href === 'about:blank', { timeout: 20000 }).catch(() => {});
    expect(page.url() === 'about:blank', 'YES did not go back to the page before the game: ' + page.url());
    await page.close();

    // Opened on its own: no page before the game's in the tab's history.
    const alone = await openPage(chrome.browser, server.url);
    await untilMenu(alone, 'quit alone');
    const cdp = await alone.createCDPSession();
    await cdp.send('Page.resetNavigationHistory');
    await tapUi(alone, 'Quit');
    await tapUi(alone, 'Yes');
    await alone.waitForFunction(() => citybus.hasLeft(), { timeout: 20000 });
    const frames = await alone.evaluate(() => citybus.frameCount);
    await sleep(1000);
    const [after, text] = await alone.evaluate(() => [citybus.frameCount, document.getElementById('status').textContent]);
    await picture(alone, 'quit-closed');
    expect(after === frames, `the game drew ${after - frames} frames after QUIT`);
    expect(/closed/.test(text), 'the page does not say the game has closed: ' + text);
    await alone.touchscreen.tap(640, 360);
    await untilMenu(alone, 'after the closed page was tapped');
    expect(!alone.lines.some((l) => l.startsWith('pageerror')), 'the page reported errors:\n' + alone.lines.join('\n'));
    await alone.close();
  });

  for (const phone of [PHONE_UPRIGHT, PHONE_UPRIGHT_SMALL]) {
    const size = `${phone.width}x${phone.height}`;
    await check(`an upright ${size} phone: the menu, the store and the cities fit, the trip asks to turn the phone`, async () => {
      const page = await openPage(chrome.browser, `${server.url}?store=upright-${phone.width}-${Date.now()}`, phone);
      await untilMenu(page, 'upright');
      await picture(page, `upright-${size}-menu`);
      const menu = await expectLaidOut(page, ['TitleBand', 'Wallet', 'GetCash', 'Play', 'Settings', 'RateUs', 'MoreGames', 'Quit'], phone, 'menu');
      expect(Math.abs(centre(menu.Play)[0] - phone.width / 2) < 4, 'PLAY is not in the middle of the upright screen');
      await tapUi(page, 'Play');
      await uiRect(page, 'Buy');
      await framesLater(page, 10, 'store');
      await picture(page, `upright-${size}-store`);
      await expectLaidOut(page, ['Back', 'Title', 'Wallet', 'FreeCash', 'BusName', 'Previous', 'Next', 'Stats', 'BuyArea'], phone, 'store');
      await tapUi(page, 'Buy');
      await uiRect(page, 'City1');
      await framesLater(page, 10, 'cities');
      await picture(page, `upright-${size}-cities`);
      const cities = await expectLaidOut(page, ['City1', 'City2', 'City3', 'City4', 'Back', 'Next'], phone, 'cities');
      expect(cities.City1[1] === cities.City2[1] && cities.City3[1] > cities.City1[1] + cities.City1[3] - 1, 'the cities are not two by two');
      if (phone !== PHONE_UPRIGHT) return page.close();
      await tapUi(page, 'City1');
      await tapUi(page, 'Next');
      await page.waitForFunction(() => 'GamePlay' in citybus.sceneStarts, { timeout: 90000, polling: 200 });
      await uiRect(page, 'TurnPhonePanel', 90000);
      await framesLater(page, 10, 'turn');
      const held = await gameTime(page);
      await framesLater(page, 30, 'turn');
      await picture(page, `upright-${size}-turn`);
      expect(await gameTime(page) === held, 'the trip\'s clock runs behind the turn-your-phone panel');
      await page.setViewport({ width: phone.height, height: phone.width, isMobile: true, hasTouch: true, isLandscape: true });
      await framesLater(page, 30, 'turned');
      expect(await page.evaluate(() => citybus.uiRect('TurnPhonePanel') === null), 'the panel stays after the phone turned');
      expect(await gameTime(page) > held, 'the trip did not go on after the phone turned');
      await picture(page, `upright-${size}-turned`);
      await page.close();
    });
  }

  await check('two fingers drive and steer, by the buttons and by the wheel', async () => {
    const page = await openPage(chrome.browser, `${server.url}?store=fingers-${Date.now()}`, PHONE_SIDEWAYS);
    await untilMenu(page, 'fingers');
    await intoTrip(page);
    const gas = centre(await uiRect(page, 'Throttle', 120000));
    // Left, away from the kerb the bus starts beside: steered into it at an angle, the bus is
    // held back by it, as a bus should be.
    const steer = centre(await uiRect(page, 'SteerLeft'));
    await touch(page, 'touchStart', [[...gas, 1]]);
    await touch(page, 'touchStart', [[...gas, 1], [...steer, 2]]);
    for (let i = 0; i < 30; i++) {
      await touch(page, 'touchMove', [[gas[0], gas[1] + (i % 2), 1], [steer[0], steer[1] + (i % 2), 2]]);
      await sleep(100);
    }
    const driven = await speed(page);
    await picture(page, 'fingers-buttons');
    await touch(page, 'touchEnd');
    expect(driven > 3, `GAS held beside the steering button gave a speed of ${driven}`);

    await tapUi(page, 'SchemeWHEEL');
    const wheel = await uiRect(page, 'SteeringWheel');
    const [wx, wy] = centre(wheel);
    await touch(page, 'touchStart', [[...gas, 3]]);
    await touch(page, 'touchStart', [[...gas, 3], [wx, wy, 4]]);
    for (let i = 1; i <= 10; i++) {
      // Dragged right, past the wheel's rim: the wheel stays with its finger.
      await touch(page, 'touchMove', [[...gas, 3], [wx + i * wheel[2] * 0.09, wy, 4]]);
      await sleep(60);
    }
    await sleep(500);
    const turn = await page.evaluate(() => citybus.uiTurn('SteeringWheel'));
    const moving = await speed(page);
    await picture(page, 'fingers-wheel');
    await touch(page, 'touchEnd');
    const turned = Math.min(turn, 360 - turn);
    expect(turned > 30, `a finger dragged across the wheel turned it ${turn} degrees`);
    expect(moving > 0, 'the bus stopped while one finger held GAS and the other the wheel');
    await page.close();
  });

  await check('fullscreen is asked at the end of a tap, and again a while after a refusal', async () => {
    const page = await newTab(chrome.browser);
    await page.evaluateOnNewDocument(() => {
      window.fullscreenAsks = [];
      Element.prototype.requestFullscreen = function () {
        window.fullscreenAsks.push(window.event ? window.event.type : '?');
        return Promise.reject(new Error('refused by the test'));
      };
    });
    await page.emulate({ userAgent: (await chrome.browser.userAgent()) + ' Mobile',
                         viewport: { ...PHONE_SIDEWAYS, isMobile: true, hasTouch: true, isLandscape: true } });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => citybus.firstFrame !== null, { timeout: 60000 });
    await page.touchscreen.tap(400, 200);
    await page.touchscreen.tap(400, 200);
    const first = await page.evaluate(() => window.fullscreenAsks);
    expect(first.length === 1 && first[0] !== 'pointerdown' && first[0] !== 'touchstart', 'fullscreen asked as: ' + first);
    await sleep(4500);
    await page.touchscreen.tap(400, 200);
    expect((await page.evaluate(() => window.fullscreenAsks.length)) === 2, 'fullscreen was not asked again after the refusal');
    await page.close();
  });

  await check('a store the browser stops taking is reopened, and where it cannot be the player is told', async () => {
    const name = 'refused-' + Date.now();
    const page = await openPage(chrome.browser, `${server.url}?store=${name}`);
    await untilMenu(page, 'refused');
    await tapUi(page, 'Settings');
    // The database refuses every write, as a full quota does. (This chromium's quota override
    // leaves IndexedDB writing.)
    await page.evaluate(() => {
      window.realPut = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
    });
    await tapUi(page, 'Music');
    try {
      await page.waitForFunction((s) => citybus.stores[s].failing, { timeout: 20000 }, name);
    } catch {
      throw new Error('a write the database refused, and refused again after reopening, did not fail');
    }
    await framesLater(page, 10, 'refused');
    const shot = await picture(page, 'save-refused');
    expect(shareNear(shot, [0, 0, 1280, 12], NOTICE_RED) > 0.6, 'no notice along the top after the refused write');
    expect(page.lines.some((l) => l.includes('Your progress may not be kept')), 'the game did not say progress may not be kept');
    // The database takes writes again: the store's next try gets them in, journal and all.
    const music = await storeValue(page, name, 'IsMusicAuio');
    await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
    await page.waitForFunction((s) => !citybus.stores[s].failing, { timeout: 30000 }, name);
    // Reads the database as it is, without making one where there is none.
    const readBack = async (s, key) => (await indexedDB.databases()).some((d) => d.name === 'citybus') && new Promise((resolve) => {
      const open = indexedDB.open('citybus');
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('values')) { db.close(); resolve(undefined); return; }
        const get = db.transaction('values').objectStore('values').get([s, key]);
        get.onsuccess = () => { db.close(); resolve(get.result); };
        get.onerror = () => { db.close(); resolve(undefined); };
      };
      open.onerror = () => resolve(undefined);
    });
    expect(await page.evaluate(readBack, name, 'IsMusicAuio') === music, 'the write the database refused never reached it');

    // The site's data cleared under the running game: the next write opens a new database and
    // writes everything the game holds into it.
    const cash = await storeValue(page, name, 'TotalCash');
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', { origin: new URL(server.url).origin, storageTypes: 'indexeddb,local_storage' });
    await sleep(500);
    await tapUi(page, 'Music');
    let kept;
    for (const until = Date.now() + 20000; kept !== cash && Date.now() < until;) {
      kept = await page.evaluate(readBack, name, 'TotalCash');
      if (kept !== cash) await sleep(500);
    }
    expect(kept === cash, `after the site's data was cleared the database holds ${kept}, not the game's ${cash}`);
    expect(!(await page.evaluate((s) => citybus.stores[s].failing, name)), 'the store still reports failing');
    await page.close();

    // A browser with no database at all: the same sentence from the start.
    const none = await newTab(chrome.browser);
    none.lines = [];
    none.on('console', (m) => none.lines.push(m.text()));
    await none.evaluateOnNewDocument(() => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
    await none.goto(`${server.url}?store=none-${Date.now()}`, { waitUntil: 'load' });
    await untilMenu(none, 'no database');
    expect(shareNear(await picture(none, 'save-none'), [0, 0, 1280, 12], NOTICE_RED) > 0.6, 'no notice without a database');
    await none.close();
  });

  await check('the game starts without a network after the first visit', async () => {
    const own = await serve(folder);
    const page = await openPage(chrome.browser, own.url);
    await untilMenu(page, 'online');
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                               { timeout: 30000 }).catch(() => {});
    await page.reload({ waitUntil: 'load' });  // the first visit's files may have come before the worker
    await untilMenu(page, 'second visit');
    await own.close();
    await page.reload({ waitUntil: 'load' });
    await untilMenu(page, 'offline');
    const img = await picture(page, 'offline');
    expectMenu(img, 'offline');
    await page.close();
  });
} finally {
  if (chrome) await chrome.close();
  if (server) await server.close();
}

if (failures.length) {
  console.log(`browser tests: ${failures.length} failed: ${failures.join('; ')} (pictures in ${shots})`);
  process.exit(1);
}
console.log(`browser tests: all passed (pictures in ${shots})`);
