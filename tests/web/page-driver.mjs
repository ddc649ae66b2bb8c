// What the browser tests share: a fresh Chromium, waiting on the page, touches and clicks at
// game-layer design points, and where the layout promises to show them.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const browserArgs = ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader',
                     '--use-angle=swiftshader'];

// A browser of its own with a fresh profile in a temporary folder (removed by close): nothing of
// another run (storage, caches, the service worker) can help or hide anything.
export async function launchFresh(viewport) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrane-chromium-'));
  // Chromium keeps its crash reports under the user's config folder whatever the profile: that
  // folder is the temporary one too, so a run leaves nothing in the home folder.
  const env = { ...process.env, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile };
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args: browserArgs,
                                           env, defaultViewport: { hasTouch: true, ...viewport } });
  const consoleLines = [];
  const page = await browser.newPage();
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));
  const client = await page.createCDPSession();
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, page, client, consoleLines, close };
}

export async function waitFor(page, test, what, timeoutMs = 20000) {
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

export const dump = (page) => page.evaluate(() => window.veltraneDump());

export const toPage = (page, x, y) => page.evaluate((x, y) => window.veltraneDesignToPage(x, y), x, y);
// Game frames run at 30 a second: let a few pass after an input.
export const settle = (page, frames = 4) => page.evaluate((ms) => new Promise((r) => setTimeout(r, ms)), frames * 34);

export async function click(page, x, y) {
  const p = await toPage(page, x, y);
  await page.mouse.click(p.x, p.y);
  await settle(page);
}

export async function fingerDrag(page, client, from, to) {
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

export async function untilGameScreen(page) {
  await waitFor(page, () => window.veltraneReady === true && window.veltraneDump().scene === 'game', 'the game screen');
}

// Waits until the page has drawn nothing for a while: the picture stands.
export async function untilStill(page) {
  let count = await page.evaluate(() => window.veltraneDrawCount());
  for (let i = 0; i < 40; ++i) {
    await settle(page, 10);
    const now = await page.evaluate(() => window.veltraneDrawCount());
    if (now === count) {
      return;
    }
    count = now;
  }
  throw new Error('the picture never stood still');
}

export async function fingerTap(page, client, p) {
  const point = [{ x: p.x, y: p.y, id: 1 }];
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await settle(page);
}

// Where the page shows a design point of the game layer, worked out from the viewport alone as
// the layout promises it: the game's screen has the canvas's pixels (CSS size x ratio), widened
// to at least the narrower design's shape (1707:1280) by bars above and below; the design (1920
// or 1707 x 1280 by the screen's shape) is scaled by screen height / 1280 and centred on it; the
// screen is letterboxed into the canvas in whole pixels. The screen keeps the shape of the page
// it was loaded in (loaded: {width, height, ratio}, by default the page as it is).
export function layoutOf(width, height, ratio, loaded = { width, height, ratio }) {
  const canvasW = Math.floor(width * ratio), canvasH = Math.floor(height * ratio);
  const narrowest = 1707 / 1280;
  let screenW = Math.floor(loaded.width * loaded.ratio), screenH = Math.floor(loaded.height * loaded.ratio);
  if (screenH * narrowest > screenW + 1) {
    screenH = Math.round(screenW / narrowest);
  }
  const screenType = screenW / screenH < 1.5 ? 1 : 0;
  const designW = screenType === 1 ? 1707 : 1920;
  const factor = screenH / 1280;
  let shownW, shownH;
  if (canvasW * screenH <= canvasH * screenW) {
    shownW = canvasW;
    shownH = Math.floor((screenH * canvasW) / screenW);
  } else {
    shownH = canvasH;
    shownW = Math.floor((screenW * canvasH) / screenH);
  }
  const left = Math.floor((canvasW - shownW) / 2), top = Math.floor((canvasH - shownH) / 2);
  return {
    screenType,
    designW,
    toPage(x, y) {
      const fx = screenW / 2 + (x - designW / 2) * factor;
      const fy = screenH / 2 - (y - 640) * factor;
      return { x: (left + (fx * shownW) / screenW) / ratio, y: (top + (fy * shownH) / screenH) / ratio };
    },
  };
}
export const PLAY = [[1860, 1220], [1648, 1220]]; // by screen type
export const HELP_NEXT = [1005, 214];
export const EASY = [398, 835];
