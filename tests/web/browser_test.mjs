// Plays the browser build in headless Chromium through real mouse and touch events: walks the
// help, chooses Easy, drags a tower onto the board with a finger, presses Play with the mouse,
// checks the game's own dump, takes a screenshot, then reloads and checks that what the player
// did was kept (help read, settings, the game in progress).
//
// node browser_test.mjs SITE_DIR [SCREENSHOT.png]

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './static-server.mjs';

const siteDir = path.resolve(process.argv[2] ?? '');
const screenshotPath = process.argv[3] ?? path.join(os.tmpdir(), 'veltrane-web.png');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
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

async function waitFor(page, test, what, timeoutMs = 20000) {
  const start = Date.now();
  for (;;) {
    const value = await page.evaluate(test).catch(() => undefined);
    if (value) {
      return value;
    }
    if (Date.now() - start > timeoutMs) {
      throw new Error(`timed out waiting for ${what}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

const dump = (page) => page.evaluate(() => window.veltraneDump());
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
const toPage = (page, x, y) => page.evaluate((x, y) => window.veltraneDesignToPage(x, y), x, y);
// Game frames run at 30 a second: let a few pass after an input.
const settle = (page, frames = 4) => page.evaluate((ms) => new Promise((r) => setTimeout(r, ms)), frames * 34);

async function click(page, x, y) {
  const p = await toPage(page, x, y);
  await page.mouse.click(p.x, p.y);
  await settle(page);
}

async function fingerDrag(page, client, from, to) {
  const a = await toPage(page, ...from);
  const b = await toPage(page, ...to);
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(a) });
  await settle(page, 2);
  for (let i = 1; i <= 8; ++i) {
    const p = { x: a.x + ((b.x - a.x) * i) / 8, y: a.y + ((b.y - a.y) * i) / 8 };
    await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await settle(page, 1);
  }
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await settle(page);
}

const server = await serve(siteDir);
const address = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrane-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  defaultViewport: { width: 1280, height: 800, hasTouch: true },
});
const consoleLines = [];
try {
  const page = await browser.newPage();
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));
  const client = await page.createCDPSession();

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

  const errors = consoleLines.filter((line) => /page error|Uncaught|RuntimeError|Aborted/.test(line));
  check(errors.length === 0, `no script errors (${errors.join(' | ')})`);
} catch (error) {
  failed += 1;
  console.log(`FAILED: ${error.message}`);
  console.log(`page console:\n  ${consoleLines.slice(-40).join('\n  ')}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
