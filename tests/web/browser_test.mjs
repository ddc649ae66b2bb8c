// Plays the browser build in headless Chromium through real mouse and touch events, the site
// served below a sub-path as a web host would:
// - a whole first visit: walks the help, chooses Easy, drags a tower onto the board with a finger,
//   presses Play with the mouse, checks the game's own dump, takes a screenshot, then reloads and
//   checks that what the player did was kept (help read, settings, the game in progress);
// - every screen shape and pixel ratio of the table below, each loaded directly in a fresh
//   profile: the picture, scaled to CSS pixels, is the ratio-1 picture of that viewport, the
//   design area lies inside the viewport where the layout puts it, and taps land on the buttons;
// - a paused game draws nothing (the page's draw counter) and a reload brings it back exactly;
// - hosted as a web game: every file found, gzipped where the server has a copy, named by the
//   build; an installable manifest; IndexedDB under the game's name; a second visit starts with
//   the server gone (the service worker); a missing index wasm is named on the page;
// - saved games written by the desktop build come back with their counters.
//
// node browser_test.mjs SITE_DIR [SCREENSHOT_DIR]
// VELTRANE_WEB_TEST_PARTS=viewports,paused runs only those parts (visit, viewports, paused, hosting,
// saves).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  EASY, HELP_NEXT, PLAY, click, dump, fingerDrag, fingerTap, launchFresh, layoutOf, settle, toPage, untilGameScreen, untilStill,
  waitFor,
} from './page-driver.mjs';
import { decodePng, meanDifference, shrink } from './png.mjs';
import { serve } from './static-server.mjs';

const siteDir = path.resolve(process.argv[2] ?? '');
const screenshotDir = path.resolve(process.argv[3] ?? fs.mkdtempSync(path.join(os.tmpdir(), 'veltrane-web-')));
fs.mkdirSync(screenshotDir, { recursive: true });
const screenshotPath = path.join(screenshotDir, 'browser-test.png');
let passed = 0;
let failed = 0;

function check(condition, what) {
  if (condition) {
    passed += 1;
    console.log(`ok: ${what}`);
  } else {
    failed += 1;
    console.log(`FAILED: ${what}`);
  }
}

// Every dump hands out the platform calls since the one before: the page keeps them all.
const keepPlatformLines = (page) =>
  page.evaluate(() => {
    const original = window.veltraneDump;
    window.platformLines = [];
    window.veltraneDump = () => {
      const state = original();
      window.platformLines.push(...(state.platform ?? []));
      return state;
    };
  });

const parts = new Set((process.env.VELTRANE_WEB_TEST_PARTS ?? 'visit,viewports,paused,hosting,saves').split(','));
const BASE = '/games/veltrane/';
const server = await serve(siteDir, 0, BASE);
const address = `http://127.0.0.1:${server.address().port}${BASE}`;

// Each part runs in a browser of its own with a fresh profile.
async function session(viewport, body) {
  const run = await launchFresh(viewport);
  try {
    await body(run);
    const errors = run.consoleLines.filter((line) => /page error|Uncaught|RuntimeError|Aborted/.test(line));
    check(errors.length === 0, `no script errors (${errors.join(' | ')})`);
  } catch (error) {
    failed += 1;
    console.log(`FAILED: ${error.message}`);
    console.log(`page console:\n  ${run.consoleLines.slice(-40).join('\n  ')}`);
  } finally {
    await run.close();
  }
}

// The CPU time of the browser's whole process tree (browser, GPU, renderers), in clock ticks.
function treeTicks(rootPid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(entry, fields[1]);
      ticks.set(entry, Number(fields[11]) + Number(fields[12]));
    } catch {
      // the process ended meanwhile
    }
  }
  let sum = 0;
  for (const [pid, own] of ticks) {
    for (let p = pid; p !== undefined && p !== '0'; p = parents.get(p)) {
      if (p === String(rootPid)) {
        sum += own;
        break;
      }
    }
  }
  return sum;
}
const TICKS_PER_SECOND = 100;

// A whole first visit, then a reload.
if (parts.has('visit')) await session({ width: 1280, height: 800 }, async ({ page, client, consoleLines }) => {
    const loadStart = Date.now();
    await page.goto(address);
    await waitFor(page, () => window.veltraneReady === true && window.veltraneDump().frame > 0, 'the first frame');
    console.log(`first frame (the loading screen) after ${Date.now() - loadStart} ms`);
    await keepPlatformLines(page);
    await waitFor(page, () => window.veltraneDump().scene === 'game', 'the game screen');
    const firstFrameMs = Date.now() - loadStart;
    console.log(`the game screen after ${firstFrameMs} ms (the loading screen stays 46 frames)`);

    let state = await dump(page);
    check(JSON.stringify(state.dialogs) === JSON.stringify(['PopupChooseMode', 'PopupHelp']),
          `first run shows the help over the chooser (${JSON.stringify(state.dialogs)})`);

    // Three pages forward with the mouse, then the help closes itself on the last Next.
    for (let i = 0; i < 4; ++i) {
      await click(page, 1005, 214);
    }
    state = await dump(page);
    check(JSON.stringify(state.dialogs) === JSON.stringify(['PopupChooseMode']), 'the help is walked and closed');
    check(state.store.readhelp === true, 'reading the help is stored');

    await click(page, 398, 835); // Easy
    state = await dump(page);
    check(state.mode === 1 && state.dialogs.length === 0, `Easy chosen (mode ${state.mode})`);
    const gold = state.gold;

    // A Pellet tower dragged from the palette onto the board with a finger.
    await fingerDrag(page, client, [1430, 330], [540, 630]);
    state = await dump(page);
    check(state.towers.length === 1 && state.towers[0].type === 0, `a finger drag builds a tower (${JSON.stringify(state.towers)})`);
    check(state.gold < gold, `the tower is paid for (${gold} -> ${state.gold})`);

    // The page is resized so that bars appear beside the picture (and with twice the pixels per
    // point): the click on Play must still land on Play.
    check(state.paused === true, 'the game waits for Play');
    await page.setViewport({ width: 900, height: 860, deviceScaleFactor: 2, hasTouch: true });
    await settle(page, 6);
    await click(page, 1860, 1220);
    await waitFor(page, () => window.veltraneDump().creeps.length > 0, 'the first creeps', 30000);
    await settle(page, 30);
    state = await dump(page);
    check(state.paused === false && state.creeps.length > 0, `Play starts the waves (${state.creeps.length} creeps)`);

    // Another tab and back: the game went to the background and comes back paused behind its menu.
    const frameBefore = state.frame;
    await page.evaluate((hidden) => {
      for (const [name, value] of [['hidden', hidden], ['visibilityState', hidden ? 'hidden' : 'visible']]) {
        Object.defineProperty(document, name, { value: value, configurable: true });
      }
      document.dispatchEvent(new Event('visibilitychange'));
    }, true);
    await settle(page, 10);
    const frameHidden = (await dump(page)).frame;
    await settle(page, 10);
    check((await dump(page)).frame === frameHidden, `no game frames run in the background (${frameBefore} -> ${frameHidden})`);
    await page.evaluate(() => {
      for (const [name, value] of [['hidden', false], ['visibilityState', 'visible']]) {
        Object.defineProperty(document, name, { value: value, configurable: true });
      }
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await settle(page, 6);
    state = await dump(page);
    check(state.paused === true && state.dialogs.includes('PopupMenu'),
          `back from another tab the game waits behind the pause menu (${JSON.stringify(state.dialogs)})`);
    await click(page, 357, 599);
    state = await dump(page);
    check(state.settings.sound === false && state.store.sound === false, 'the sound box turns sound off and stores it');

    await dump(page);
    const platformCalls = await page.evaluate(() => window.veltranePlatform.calls.map((c) => c.class + '.' + c.method));
    const platformLines = await page.evaluate(() => window.platformLines.map((c) => c.class + '.' + c.method));
    check(platformCalls.includes('GoogleAnalyticsHelper.sSendScreenView'), `the platform side hears the game (${platformCalls.length} calls)`);
    check(JSON.stringify(platformLines) === JSON.stringify(platformCalls),
          `the dump lists the platform calls as the page heard them (${platformLines.join(', ')})`);
    await page.screenshot({ path: screenshotPath });
    console.log(`screenshot: ${screenshotPath}`);

    // Reload: IndexedDB keeps the store, so the help is not shown again.
    await page.reload();
    await waitFor(page, () => window.veltraneReady === true, 'the game to start again');
    await waitFor(page, () => window.veltraneDump().scene === 'game', 'the game screen again');
    state = await dump(page);
    check(state.store.readhelp === true && state.store.sound === false, 'the store came back from IndexedDB');
    check(state.settings.sound === false, 'the game starts with the stored setting');
    check(state.restored === true && state.mode === 1 && state.towers.length === 1,
          `the game in progress came back from IndexedDB (restored ${state.restored}, ${state.towers.length} towers)`);
    check(JSON.stringify(state.dialogs) === JSON.stringify(['PopupMenu']),
          `it waits behind the pause menu, no help, no chooser (${JSON.stringify(state.dialogs)})`);

});

// The viewport table: each case loaded directly in a fresh profile (a ratio changed after loading
// hides what a page loaded at that ratio draws). The ratio-1 picture of a viewport is its reference.
const viewports = [
  { width: 1280, height: 800, ratios: [1, 1.25, 2, 3] },
  { width: 844, height: 390, ratios: [1, 3] },
  { width: 390, height: 844, ratios: [1, 3] },
  { width: 1920, height: 1080, ratios: [1, 1.5] },
];
// Text and edges are drawn at each ratio's own pixels, so a shrunk picture differs a little
// everywhere; a layout drawn at the wrong scale differs by tens.
const MOST_DIFFERENCE = 12;
for (const { width, height, ratios } of parts.has('viewports') ? viewports : []) {
  let reference = null;
  for (const ratio of ratios) {
    const name = `${width}x${height}@${ratio}`;
    await session({ width, height, deviceScaleFactor: ratio }, async ({ page, client }) => {
      await page.goto(address);
      await untilGameScreen(page);
      await untilStill(page);
      const file = path.join(screenshotDir, `viewport-${name}.png`);
      const shot = await page.screenshot({ path: file });
      const picture = decodePng(Buffer.from(shot));
      check(picture.width === Math.round(width * ratio) && picture.height === Math.round(height * ratio),
            `${name}: the screenshot has the device's pixels (${picture.width}x${picture.height})`);
      const backing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      check(backing[0] === Math.floor(width * ratio) && backing[1] === Math.floor(height * ratio),
            `${name}: the canvas's backing store is CSS size x ratio (${backing.join('x')})`);
      const css = shrink(picture, width, height);
      if (reference === null) {
        reference = css;
      } else {
        const difference = meanDifference(css, reference);
        check(difference <= MOST_DIFFERENCE,
              `${name}: scaled to CSS pixels it is the ratio-1 picture (mean difference ${difference.toFixed(2)} of 255)`);
      }

      const layout = layoutOf(width, height, ratio);
      const corners = [[0, 0], [layout.designW, 1280]];
      for (const [x, y] of corners) {
        const shown = await toPage(page, x, y);
        const expected = layout.toPage(x, y);
        const inside = shown.x >= -0.5 && shown.y >= -0.5 && shown.x <= width + 0.5 && shown.y <= height + 0.5;
        const placed = Math.abs(shown.x - expected.x) < 1.5 && Math.abs(shown.y - expected.y) < 1.5;
        check(inside && placed, `${name}: design corner (${x}, ${y}) at (${shown.x.toFixed(1)}, ${shown.y.toFixed(1)}) ` +
              `inside the viewport, where the layout puts it (${expected.x.toFixed(1)}, ${expected.y.toFixed(1)})`);
      }
      if (height > width) {
        const hint = await page.evaluate(() => {
          const box = document.getElementById('turn-hint').getBoundingClientRect();
          return getComputedStyle(document.getElementById('turn-hint')).display !== 'none' ? [box.top, box.bottom] : null;
        });
        const boardTop = layout.toPage(0, 1280).y;
        check(hint !== null && hint[1] <= boardTop + 0.5,
              `${name}: the "turn your device" hint shows over the bars, above the picture (${JSON.stringify(hint)})`);
      }

      // Fingers where the layout shows the buttons: the help's pages, Easy, then Play.
      for (let i = 0; i < 4; ++i) {
        await fingerTap(page, client, layout.toPage(...HELP_NEXT));
      }
      await fingerTap(page, client, layout.toPage(...EASY));
      let state = await dump(page);
      check(state.mode === 1 && state.dialogs.length === 0, `${name}: taps walk the help and choose Easy (${JSON.stringify(state.dialogs)})`);
      await fingerTap(page, client, layout.toPage(...PLAY[layout.screenType]));
      state = await dump(page);
      check(state.paused === false, `${name}: a tap on Play starts the game`);

      // The desk's speed and routes controls: in the strip below the board, pressed by a finger.
      const stripTop = layout.toPage(45, 45), stripBottom = layout.toPage(45 + 1260, 0);
      for (const which of ['speed', 'routes']) {
        const at = await page.evaluate((w) => window.veltraneDeskControl(w), which);
        check(at !== null && at.y > stripTop.y && at.y < stripBottom.y && at.x > stripTop.x && at.x < stripBottom.x,
              `${name}: the ${which} control lies in the desk strip below the board (${JSON.stringify(at)})`);
        await fingerTap(page, client, at);
      }
      const desk = await page.evaluate(() => window.veltraneDeskState());
      check(desk.speed === 2 && desk.routes === true, `${name}: a tap on each sets 2x and keeps the routes (${JSON.stringify(desk)})`);
      await page.screenshot({ path: path.join(screenshotDir, `viewport-${name}-playing.png`) });
    });
  }
}

// A phone turned after loading: the canvas follows the new shape and ratio at once, the picture
// (of the upright screen) is letterboxed into it, and taps still land.
if (parts.has('viewports')) await session({ width: 390, height: 844, deviceScaleFactor: 3 }, async ({ page, client }) => {
  await page.goto(address);
  await untilGameScreen(page);
  const upright = { width: 390, height: 844, ratio: 3 };
  for (const turned of [{ width: 844, height: 390, ratio: 3 }, { width: 844, height: 390, ratio: 2 }]) {
    await page.setViewport({ width: turned.width, height: turned.height, deviceScaleFactor: turned.ratio, hasTouch: true });
    await settle(page, 6);
    const name = `390x844@3 turned to ${turned.width}x${turned.height}@${turned.ratio}`;
    const backing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(backing[0] === turned.width * turned.ratio && backing[1] === turned.height * turned.ratio,
          `${name}: the canvas's backing store follows (${backing.join('x')})`);
    const layout = layoutOf(turned.width, turned.height, turned.ratio, upright);
    for (const [x, y] of [[0, 0], [layout.designW, 1280]]) {
      const shown = await toPage(page, x, y);
      const expected = layout.toPage(x, y);
      check(Math.abs(shown.x - expected.x) < 1.5 && Math.abs(shown.y - expected.y) < 1.5 && shown.y >= -0.5 && shown.y <= turned.height + 0.5,
            `${name}: design corner (${x}, ${y}) at (${shown.x.toFixed(1)}, ${shown.y.toFixed(1)}), letterboxed where expected`);
    }
  }
  await page.screenshot({ path: path.join(screenshotDir, 'viewport-390x844@3-turned.png') });
  const layout = layoutOf(844, 390, 2, upright);
  for (let i = 0; i < 4; ++i) {
    await fingerTap(page, client, layout.toPage(...HELP_NEXT));
  }
  await fingerTap(page, client, layout.toPage(...EASY));
  await fingerTap(page, client, layout.toPage(...PLAY[layout.screenType]));
  const state = await dump(page);
  check(state.mode === 1 && state.paused === false, `turned: taps walk the help, choose Easy and press Play (${JSON.stringify(state.dialogs)})`);
});

// Paused: nothing is drawn however long it stands, the browser rests, and a reload brings the game
// back exactly; a tower built before Play and a reload at once keep the tower; a reload while the
// game runs loses only the moment of the reload.
if (parts.has('paused')) await session({ width: 1280, height: 800 }, async ({ browser, page, client }) => {
  const layout = layoutOf(1280, 800, 1);
  await page.goto(address);
  await untilGameScreen(page);
  for (let i = 0; i < 4; ++i) {
    await fingerTap(page, client, layout.toPage(...HELP_NEXT));
  }
  await fingerTap(page, client, layout.toPage(...EASY));
  await fingerDrag(page, client, [1430, 330], [540, 630]);
  let state = await dump(page);
  check(state.towers.length === 1 && state.paused === true, `a tower built before Play (${state.towers.length})`);
  await page.reload();
  await untilGameScreen(page);
  state = await dump(page);
  check(state.restored === true && state.towers.length === 1 && state.dialogs.length === 0,
        `a reload at once keeps the tower built while waiting for Play, Ready as it was (restored ${state.restored}, ${state.towers.length} towers, dialogs ${JSON.stringify(state.dialogs)})`);
  // The pause menu of a restored game that was running counts back into it; one that never
  // started comes back Ready, with no menu to close.
  const resume = async () => {
    if ((await dump(page)).dialogs.includes('PopupMenu')) {
      await fingerTap(page, client, await toPage(page, 90 + 1115, 90 + 946));
    }
    await waitFor(page, () => window.veltraneDump().dialogs.length === 0, 'the restored game to resume', 10000);
  };
  await resume();
  if ((await dump(page)).paused) {
    await fingerTap(page, client, layout.toPage(...PLAY[layout.screenType]));
  }
  await waitFor(page, () => window.veltraneDump().creeps.length >= 3, 'three creeps on the board', 30000);
  // Two seconds past the save a wave's release makes: a reload now is saved by the page's going.
  await settle(page, 60);
  const running = await dump(page);
  await page.reload();
  await untilGameScreen(page);
  let back = await dump(page);
  const lost = running.countdown - back.countdown;
  check(back.restored === true && back.level === running.level && back.lives === running.lives && lost >= 0 && lost < 1,
        `reloaded while running: the game comes back as the page went (countdown ${running.countdown} -> ${back.countdown})`);
  await resume();
  await settle(page, 20);
  await fingerTap(page, client, layout.toPage(...PLAY[layout.screenType])); // the same spot is Pause
  const before = await dump(page);
  check(before.paused === true && before.dialogs.includes('PopupMenu'), `Pause stops the game behind its menu (${JSON.stringify(before.dialogs)})`);

  await untilStill(page);
  const pid = browser.process().pid;
  const draws = await page.evaluate(() => window.veltraneDrawCount());
  const ticks = treeTicks(pid);
  const started = Date.now();
  await new Promise((r) => setTimeout(r, 4000));
  const cpu = ((treeTicks(pid) - ticks) / TICKS_PER_SECOND / ((Date.now() - started) / 1000)) * 100;
  console.log(`paused: the browser's process tree used ${cpu.toFixed(1)} % of one core over 4 s`);
  check((await page.evaluate(() => window.veltraneDrawCount())) === draws, `no frame is drawn while paused (${draws} drawn before)`);

  await page.reload();
  await untilGameScreen(page);
  const after = await dump(page);
  const creeps = (s) => JSON.stringify(s.creeps.map((c) => [c.id, c.kind, c.x, c.y, c.health]));
  const towers = (s) => JSON.stringify(s.towers);
  for (const key of ['mode', 'lives', 'gold', 'score', 'level', 'countdown']) {
    check(after[key] === before[key], `reloaded while paused: ${key} is as it was (${before[key]} -> ${after[key]})`);
  }
  check(creeps(after) === creeps(before), `reloaded while paused: the ${before.creeps.length} creeps are where they were`);
  check(towers(after) === towers(before), 'reloaded while paused: the towers are as they were');
  check(after.restored === true && JSON.stringify(after.dialogs) === JSON.stringify(['PopupMenu']),
        `reloaded while paused: it waits behind the pause menu (${JSON.stringify(after.dialogs)})`);
});

if (parts.has('hosting')) {
  const wasmName = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8').match(/index\.[0-9a-f]{12}\.wasm/)?.[0];
  check(wasmName !== undefined, `the page names its build's wasm (${wasmName})`);
  const site = await serve(siteDir, 0, BASE);
  const siteAddress = `http://127.0.0.1:${site.address().port}${BASE}`;
  await session({ width: 1280, height: 800 }, async ({ page, client }) => {
    const responses = [];
    page.on('response', (r) => responses.push({ url: r.url(), status: r.status(), encoding: r.headers()['content-encoding'] }));
    await page.goto(siteAddress);
    await untilGameScreen(page);
    const build = await page.evaluate(() => window.veltraneBuild);
    const missing = responses.filter((r) => r.status >= 400).map((r) => `${r.url} ${r.status}`);
    check(missing.length === 0, `every file the page asks for is there, the icon too (${missing.join(', ')})`);
    for (const kind of ['wasm', 'data', 'js']) {
      const got = responses.find((r) => r.url.endsWith('.' + kind) && r.url.includes('/index.'));
      check(got !== undefined && got.url.includes(`index.${build.id}.${kind}`) && got.encoding === 'gzip',
            `index.${kind} comes by the build's name, gzipped (${got?.url}, ${got?.encoding})`);
    }
    const bar = await page.evaluate(() => document.getElementById('progress-bar').style.width);
    check(parseFloat(bar) === 100, `the progress bar filled as the files came (${bar})`);
    const head = await page.evaluate(() => ({
      theme: document.querySelector('meta[name="theme-color"]')?.content,
      icon: document.querySelector('link[rel="icon"]')?.href,
    }));
    check(/^#[0-9a-f]{6}$/.test(head.theme ?? '') && head.icon?.endsWith('favicon.png'), `theme colour and icon (${JSON.stringify(head)})`);
    const manifest = await client.send('Page.getAppManifest');
    const data = JSON.parse(manifest.data ?? '{}');
    check(manifest.errors.length === 0 && data.name === 'Veltrane' && data.icons?.length >= 2,
          `the manifest reads without errors (${JSON.stringify(manifest.errors)})`);
    const databases = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
    check(databases.includes('veltrane') && !databases.includes('/data'), `saved data lives in IndexedDB "veltrane" (${databases})`);
    const persisted = await waitFor(page, () => typeof window.veltraneData.persisted === 'boolean' && String(window.veltraneData.persisted),
                                    'the answer to the persisted-storage request');
    console.log(`persisted storage asked for; the browser answered ${persisted}`);

    // Once the worker holds every file, the site can go away: the next visit still starts.
    const cached = await waitFor(page, async () => {
      const registration = await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('veltrane-')) ?? 'none');
      const kept = await cache.keys();
      return registration.active && navigator.serviceWorker.controller && kept.length >= 10 ? kept.length : false;
    }, 'the service worker to keep the build', 30000);
    const installability = await client.send('Page.getInstallabilityErrors');
    check(installability.installabilityErrors.length === 0,
          `installable (${JSON.stringify(installability.installabilityErrors.map((e) => e.errorId))})`);
    await site.shutdown();
    await page.reload();
    await untilGameScreen(page);
    check((await dump(page)).scene === 'game', `with the server gone the game starts from the worker's ${cached} files`);
  });

  // Data an earlier build kept in the database "/data" is taken over, then that database goes.
  await session({ width: 1280, height: 800 }, async ({ page, client }) => {
    const layout = layoutOf(1280, 800, 1);
    await page.goto(address);
    await untilGameScreen(page);
    for (let i = 0; i < 4; ++i) {
      await fingerTap(page, client, layout.toPage(...HELP_NEXT));
    }
    await waitFor(page, () => window.veltraneDump().store.readhelp === true && window.veltraneData.written > 0,
                  'the help read and stored');
    await page.evaluate(async () => {
      const done = (request) => new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      IDBFS.dbs.veltrane.close();
      const current = await done(indexedDB.open('veltrane'));
      const entries = [];
      const store = current.transaction(['FILE_DATA']).objectStore('FILE_DATA');
      const keys = await done(store.getAllKeys());
      const values = await done(store.getAll());
      keys.forEach((key, i) => entries.push([key, values[i]]));
      current.close();
      await done(indexedDB.deleteDatabase('veltrane'));
      const opening = indexedDB.open('/data', 21);
      opening.onupgradeneeded = () => opening.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      const old = await done(opening);
      const writing = old.transaction(['FILE_DATA'], 'readwrite');
      for (const [key, value] of entries) {
        writing.objectStore('FILE_DATA').put(value, key);
      }
      await new Promise((resolve) => { writing.oncomplete = resolve; });
      old.close();
    });
    await page.reload();
    await untilGameScreen(page);
    const state = await dump(page);
    check(state.store.readhelp === true && JSON.stringify(state.dialogs) === JSON.stringify(['PopupChooseMode']),
          `the store of the old database "/data" is taken over: no help again (${JSON.stringify(state.dialogs)})`);
    const names = await waitFor(page, async () => {
      const all = (await indexedDB.databases()).map((d) => d.name);
      return !all.includes('/data') && all.includes('veltrane') ? all : false;
    }, 'the old database to go');
    check(names.length === 1, `then only "veltrane" is left (${names})`);
  });

  // On a slow line the bar moves while the files come, then the game starts.
  await session({ width: 1280, height: 800 }, async ({ page, client }) => {
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions',
                      { offline: false, latency: 20, downloadThroughput: 1500000, uploadThroughput: 1500000 });
    await page.goto(address, { waitUntil: 'domcontentloaded' });
    const partway = await waitFor(page, () => {
      const width = parseFloat(document.getElementById('progress-bar').style.width || '0');
      const shown = getComputedStyle(document.getElementById('loading')).display !== 'none';
      return shown && width > 5 && width < 95 ? width : false;
    }, 'the progress bar part of the way');
    await page.screenshot({ path: path.join(screenshotDir, 'loading.png') });
    check(partway > 5 && partway < 95, `the progress bar shows the download under way (${partway.toFixed(1)} %)`);
    await untilGameScreen(page);
    check((await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display)) === 'none',
          'the bar goes once the game starts');
  });

  const broken = await serve(siteDir, 0, BASE, { hide: [wasmName] });
  await session({ width: 1280, height: 800 }, async ({ page }) => {
    await page.goto(`http://127.0.0.1:${broken.address().port}${BASE}`);
    await waitFor(page, () => window.veltraneLoadError, 'the page to give up on the wasm');
    const shown = await page.evaluate(() => {
      const loading = document.getElementById('loading');
      return getComputedStyle(loading).display !== 'none' ? loading.innerText : '';
    });
    await page.screenshot({ path: path.join(screenshotDir, 'load-error.png') });
    check(shown.includes(wasmName) && shown.includes('404') && !/Loading/.test(shown),
          `without the wasm the page says which file failed (${JSON.stringify(shown)})`);
  });
  await broken.shutdown();
}

// Saved games written by the desktop build (tests/data/saved_games.txt) come back in the browser
// build with their counters, each put into a fresh profile's data folder before the game starts.
if (parts.has('saves')) {
  const vectorFile = new URL('../data/saved_games.txt', import.meta.url);
  const vectors = fs.readFileSync(vectorFile, 'utf8').split('\n')
    .filter((line) => line !== '' && !line.startsWith('#')).map((line) => line.split('\t'))
    .filter(([what]) => !what.includes('browser'));
  check(vectors.length >= 2, `desktop saved games to take back (${vectors.length})`);
  for (const [what, , counters, , hex] of vectors) {
    await session({ width: 1280, height: 800 }, async ({ page }) => {
      const bytes = Buffer.from(hex, 'hex').toString('base64');
      await page.evaluateOnNewDocument((b) => { window.veltraneDataFiles = { 'game.sav': b }; }, bytes);
      await page.goto(address);
      await untilGameScreen(page);
      await settle(page, 4);
      const state = await dump(page);
      const shown = `mode=${state.mode} lives=${state.lives} gold=${state.gold} score=${state.score}`;
      check(state.restored === true && shown === counters, `${what}: back in the browser (${shown})`);
    });
  }
}

await server.shutdown();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
