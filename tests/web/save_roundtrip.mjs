// The browser build's saved game, to and from the desktop build: starts the page (fresh profile)
// with IN put into the game's data folder as game.sav before the game starts, or, without --in,
// plays a short game (Easy, a tower, Play, three creeps, Pause); then prints the game's dump as
// JSON (the desktop driver's format), saves, and writes the game.sav the browser wrote to OUT.
//
// node save_roundtrip.mjs SITE_DIR --out OUT.sav [--in IN.sav] [--dump DUMP.json]
// Exit status 0; 1 when IN was given and the game did not come back from it, or the page failed.

import fs from 'node:fs';
import path from 'node:path';
import {
  EASY, HELP_NEXT, PLAY, dump, fingerDrag, fingerTap, launchFresh, layoutOf, settle, untilGameScreen, waitFor,
} from './page-driver.mjs';
import { serve } from './static-server.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : undefined;
};
const siteDir = args[0];
const input = option('--in');
const output = option('--out');
const dumpFile = option('--dump');
if (!siteDir || !output || !fs.existsSync(path.join(siteDir, 'index.html'))) {
  console.error('usage: node save_roundtrip.mjs SITE_DIR --out OUT.sav [--in IN.sav] [--dump DUMP.json] (SITE_DIR holds the built site)');
  process.exit(2);
}
if (input !== undefined && !fs.existsSync(input)) {
  console.error(`no saved game at ${input}`);
  process.exit(2);
}

const server = await serve(siteDir);
const run = await launchFresh({ width: 1280, height: 800 });
let status = 0;
try {
  const { page, client } = run;
  if (input !== undefined) {
    const bytes = fs.readFileSync(input).toString('base64');
    await page.evaluateOnNewDocument((b) => { window.veltraneDataFiles = { 'game.sav': b }; }, bytes);
  }
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await untilGameScreen(page);
  await settle(page, 4);
  if (input === undefined) {
    const layout = layoutOf(1280, 800, 1);
    for (let i = 0; i < 4; ++i) {
      await fingerTap(page, client, layout.toPage(...HELP_NEXT));
    }
    await fingerTap(page, client, layout.toPage(...EASY));
    await fingerDrag(page, client, [1430, 330], [540, 630]);
    await fingerTap(page, client, layout.toPage(...PLAY[layout.screenType]));
    await waitFor(page, () => window.veltraneDump().creeps.length >= 3, 'three creeps on the board', 30000);
    await fingerTap(page, client, layout.toPage(...PLAY[layout.screenType])); // Pause
  }
  const state = await dump(page);
  const text = JSON.stringify(state, null, 1);
  console.log(text);
  if (dumpFile) {
    fs.writeFileSync(dumpFile, text + '\n');
  }
  if (input !== undefined && state.restored !== true) {
    console.error(`the game did not come back from ${input}; the page's console:\n  ${run.consoleLines.join('\n  ')}`);
    status = 1;
  }
  await page.evaluate(() => Module._veltrane_save());
  const written = await page.evaluate(() => window.veltraneReadDataFile('game.sav'));
  if (written === null) {
    console.error('the browser holds no game.sav (no game in progress)');
    status = 1;
  } else {
    fs.writeFileSync(output, Buffer.from(written, 'base64'));
    console.error(`game.sav written by the browser: ${output}`);
  }
} catch (error) {
  console.error(`failed: ${error.message}\n  ${run.consoleLines.slice(-30).join('\n  ')}`);
  status = 1;
} finally {
  await run.close();
  await server.shutdown();
}
process.exit(status);
