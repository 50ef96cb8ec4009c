// The browser build played in headless chromium (software WebGL 2): the menu is drawn, a tap
// opens the store, the back gesture asks to quit, the self-driving player completes a trip and its
// cash survives a reload and a closed tab, and a damaged store is set aside. Pictures of every
// check go to $CITYBUS_WEB_SHOTS (default build-web/shots).
//   node tests/web/browser_test.mjs <build-web folder>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, openPage, waitForFrames, scene, decodePng, shareNear, colourCount } from './page.mjs';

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
} finally {
  if (chrome) await chrome.close();
  if (server) await server.close();
}

if (failures.length) {
  console.log(`browser tests: ${failures.length} failed: ${failures.join('; ')} (pictures in ${shots})`);
  process.exit(1);
}
console.log(`browser tests: all passed (pictures in ${shots})`);
