// The page in headless Chromium, played as a person plays it: a setting
// changed in the settings screen is kept over a reload of the page, the
// menu's "Play" clicked where it is drawn opens the next panel, a level is
// chosen and started, the ad that comes up is closed, and the W key held,
// then a finger dragged on the joystick, move the player; then "Play" again
// on a screen of two device pixels a page pixel. A gamepad's left stick
// reaches the game. Starts the desktop refuses stop the page with the desktop's line on
// it; the autopilot completes level 0 in the page; and a run recorded on the
// desktop replays there to the desktop's summary. What the page shows is
// read from its pixels.
//
// Then the page as a web game, each case in a browser context of its own (its
// own storage, locks and service worker, as a new browser profile): the
// autopilot completes level 0 with and without a recording, on a desktop and
// on a phone held sideways, and the level it unlocks is open after a reload;
// two tabs share the progress, one at a time; the page plays offline after
// its first load and takes a new build on the next; a phone held upright is
// asked to turn, the game held behind; without WebGL 2 the page says so; and
// the page names its version, its manifest, its icons and a full-screen
// control, and is sent compressed with the right caching.
//
//   node tests/web/page_test.mjs URL [SCREENSHOT_FOLDER [RECORDING SUMMARY_JSON]]
//
// FARM_WEB_DIR (the build folder) lets the offline and new-build cases
// serve the page themselves; FARM_PAGE_ONLY=name,name runs those cases only
// (the names in main()).
//
// Exit 0 when all holds, 1 with the step that failed.

import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/package.json'));
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const shots = process.argv[3] || '';
// A run recorded by the desktop build and the summary it wrote (optional).
const recording = process.argv[4] || '';
const recordedSummary = process.argv[5] || '';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const width = 1280, height = 720;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's button yellow and its level-tile gold, give or take shading.
const isButtonYellow = ([r, g, b]) => r > 220 && g > 170 && g < 215 && b < 90;
const isDark = ([r, g, b]) => r + g + b < 200;

// Points are in the page's CSS pixels; the screenshot has the device's.
async function pixels(page, points) {
  const png = await page.screenshot({ encoding: 'base64' });
  const ratio = page.viewport().deviceScaleFactor || 1;
  points = points.map(([x, y]) => [Math.round(x * ratio), Math.round(y * ratio)]);
  return page.evaluate(async (png, points) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, png, points);
}

// How much of a region changed between two screenshots: the share of its
// sampled pixels whose colour moved by more than a little.
// Pixels of a box, every `step` pixels (a small mark, such as a check box's
// tick, needs a fine step, or a box a few pixels off misses it).
async function regionSamples(page, box, step = 8) {
  const points = [];
  for (let y = box.y; y < box.y + box.h; y += step) {
    for (let x = box.x; x < box.x + box.w; x += step) points.push([x, y]);
  }
  return pixels(page, points);
}
function changedShare(before, after) {
  let changed = 0;
  for (let i = 0; i < before.length; ++i) {
    const d = Math.abs(before[i][0] - after[i][0]) + Math.abs(before[i][1] - after[i][1]) +
              Math.abs(before[i][2] - after[i][2]);
    if (d > 30) ++changed;
  }
  return changed / before.length;
}

async function waitFor(page, what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    if (await test()) return;
    if (Date.now() > until) {
      await shot(page, 'failed');
      throw new Error(`no ${what} after ${seconds} s`);
    }
    await sleep(250);
  }
}

async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

// A page of the game at `query`, its errors gathered, its console lines
// passed to `listen`.
async function openPage(browser, errors, query, listen = () => {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, hasTouch: true });
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (process.env.FARM_PAGE_TEST_LOG) console.log('page:', message.text());
    listen(message.text());
  });
  await page.goto(url + query, { waitUntil: 'load' });
  return page;
}

// The line the page shows over the game once the program has ended; '' while it runs.
const stoppedText = (page) => page.evaluate(() => {
  const status = document.getElementById('status');
  return typeof Module !== 'undefined' && Module.farmExitCode !== undefined ? status.innerText : '';
});

// A gamepad's left stick pulled down reaches the game as walking back, as
// the keys and the on-screen stick do: a run recorded in the page (which
// writes what each input device drove, as the desktop's does) holds it. The
// pad is the browser's Gamepad API stood in for, as SDL reads it. SDL takes
// a stick's first reading for where it rests, so the stick first stirs a
// little, as a real one's does.
async function gamepadReachesTheGame(browser, errors) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(() => {
    const pad = {
      id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.farmTestPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
  });
  let menu = false;
  page.on('console', (message) => {
    if (message.text().startsWith('play: scene "MainMenu"')) menu = true;
  });
  await page.goto(url + '?record=/tmp/pad-run.txt&quit-after=8&store=:memory:&no-sound', { waitUntil: 'load' });
  await waitFor(page, 'the menu', async () => menu, 120);
  await page.mouse.click(width - 10, height - 10);  // the page has the player's attention
  const moveStick = (y) => page.evaluate((y) => {
    window.farmTestPad.axes[1] = y;
    window.farmTestPad.timestamp++;
  }, y);
  await moveStick(0.01);
  await sleep(500);
  await moveStick(1);
  await waitFor(page, 'the end of the run with the gamepad', async () => (await stoppedText(page)) !== '', 120);
  const recorded = await page.evaluate(() => FS.readFile('/tmp/pad-run.txt', { encoding: 'utf8' }));
  const walks = recorded.split('\n').filter(
      (line) => /"action": *"walk_back"/.test(line) && !/"amount": *0[.,}]/.test(line));
  if (walks.length === 0) throw new Error(`the gamepad's stick walked nobody back; the run recorded:\n${recorded}`);
  console.log(`page test: a gamepad's left stick pulled down reaches the game as walking back (${walks[0].trim()})`);
  await page.close();
}

// A start the desktop refuses with one line ends the page with that line
// on it, where the player sees it, not only in the browser's console.
async function stoppedPagesSayWhy(browser, errors) {
  const cases = [
    { query: '?scene=Nowhere', line: 'play: no scene "Nowhere" in the build list' },
    { query: '?quality=medium', line: 'farmgame: --quality: medium not in {low,high}' },
    {
      query: '?replay=/game/no-such-run.txt',
      line: 'play: /game/no-such-run.txt cannot be read: no such file or directory',
    },
  ];
  for (const { query, line } of cases) {
    const page = await openPage(browser, errors, query);
    let shown = '';
    await waitFor(page, `page stopped by ${query}`, async () => (shown = await stoppedText(page)) !== '', 120);
    if (!shown.split('\n').includes(line)) throw new Error(`the page for ${query} shows "${shown}", not "${line}"`);
    await page.close();
  }
  console.log(`page test: ${cases.length} starts the desktop refuses show its line in the page when it stops`);

  // A scene's data error is one line in the log, and the game plays on.
  let dataError = '';
  const level = await openPage(browser, errors, '?scene=SampleScene', (text) => {
    if (!dataError && /^\[error\] SceneDataError /.test(text)) dataError = text;
  });
  await waitFor(level, 'the scene data error of a level started without the menu', async () => dataError !== '', 120);
  await sleep(3000);
  if (await stoppedText(level) !== '') {
    throw new Error(`a scene data error stopped the page: ${await stoppedText(level)}`);
  }
  console.log(`page test: a level started without the menu logs "${dataError}" and plays on`);
  await level.close();
}

// The autopilot plays the first level to its end in the page through the
// on-screen controls, fast-forwarded (a page turn steps frames for most of
// a browser frame). A recorded run steps 1/60 s a frame and its tally
// prints each level's outcome.
async function autopilotCompletesLevelZero(browser, errors) {
  let outcome = '';
  const started = Date.now();
  const pilot = await openPage(browser, errors,
      '?autopilot&levels=0&record=/tmp/level-zero.rec&quality=low&step=0.016666666666666666&fast&store=:memory:',
      (text) => {
        const found = /^play: level 0: (complete|failed|none) .*/.exec(text);
        if (found && !outcome) outcome = found[0];
      });
  await waitFor(pilot, 'outcome of level 0 played by the autopilot', async () => outcome !== '', 600);
  await shot(pilot, '9-autopilot-level-zero');
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  if (!outcome.startsWith('play: level 0: complete')) throw new Error(`the autopilot's level 0 ended: ${outcome}`);
  console.log(`page test: the autopilot completed level 0 in ${seconds} s (${outcome})`);
  await pilot.close();
}

// A run recorded on the desktop (the presses, keys and touches of a player)
// replays in the page to the desktop's summary: the recording goes into the
// page's kept files, then the page plays it fast-forwarded, and its summary
// is read back from the page's files.
async function desktopRecordingReplays(browser, errors) {
  const kept = '/home/web_user/.local/share/farmgame/desktop-run.txt';
  const page = await openPage(browser, errors, '?store=:memory:');
  // Once the game runs, the page's kept files are read in.
  await waitFor(page, 'the game started', () => page.evaluate(() =>
    document.getElementById('status').classList.contains('gone')), 120);
  const syncs = await page.evaluate((kept, text) => {
    FS.writeFile(kept, text);
    const before = Module.farmStorageSyncs;
    Module.farmKeepWrites();
    return before;
  }, kept, readFileSync(recording, 'utf8'));
  await waitFor(page, 'the recording kept', async () =>
    (await page.evaluate(() => Module.farmStorageSyncs)) > syncs, 30);
  await page.close();

  let closing = '';
  const started = Date.now();
  const replay = await openPage(browser, errors,
      `?replay=${kept}&summary-json=/tmp/replayed.json&quality=low&step=0.016666666666666666&fast`, (text) => {
        if (/^play: \d+ frames, /.test(text)) closing = text;
      });
  let shown = '';
  await waitFor(replay, 'the end of the replayed desktop run',
                async () => (shown = await stoppedText(replay)) !== '', 600);
  const code = await replay.evaluate(() => Module.farmExitCode);
  if (code !== 0) throw new Error(`the replay stopped with ${code}: ${shown}`);
  const summary = await replay.evaluate(() => FS.readFile('/tmp/replayed.json', { encoding: 'utf8' }));
  // The real time a run took is the one thing two plays of it do not share;
  // how often the next goal's marker showed, only a window counts.
  const gamePart = (text) => {
    const json = JSON.parse(text);
    delete json.wall_seconds;
    delete json.game_to_wall;
    for (const level of json.levels || []) delete level.goal_shown_share;
    return JSON.stringify(json);
  };
  if (gamePart(summary) !== gamePart(readFileSync(recordedSummary, 'utf8'))) {
    throw new Error(`the desktop's run replays in the page to another summary:\n${summary}`);
  }
  console.log(`page test: the desktop's recorded level 0 replays in the page to the same summary in ` +
              `${((Date.now() - started) / 1000).toFixed(0)} s (${closing})`);
  await replay.close();

  // Watched at its own pace, a click near the start of the replay's
  // timeline (the strip at the bottom) jumps back: a fresh game in the page,
  // stepped to that frame, which then plays on.
  let inLevel = false, jumped = '';
  const watch = await openPage(browser, errors, `?replay=${kept}&quality=low`, (text) => {
    if (text.startsWith('play: scene "SampleScene"')) inLevel = true;
    if (text.startsWith('play: jumped to frame ')) jumped = text;
  });
  await waitFor(watch, 'the replay in the level', async () => inLevel, 240);
  await sleep(2000);
  const timelineStart = [68 + 0.02 * (width - 76), height - 15];
  for (let click = 0; click < 10 && !jumped; ++click) {
    await watch.mouse.click(...timelineStart);
    await sleep(2000);
  }
  await waitFor(watch, 'a jump back in the replay', async () => jumped !== '', 60);
  await sleep(3000);
  if (await stoppedText(watch) !== '') throw new Error(`the jump back stopped the page: ${await stoppedText(watch)}`);
  console.log(`page test: the replay's timeline jumps back in the page (${jumped})`);
  await watch.close();
}


// The views the cases play in: a desktop's window, and a phone (3 device
// pixels a page pixel, touch) held sideways and upright.
const desktopView = { width, height, hasTouch: true };
const phoneSideways = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const phoneUpright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const fastAutopilot = '?autopilot&levels=0&quality=low&step=0.016666666666666666&fast';

async function openView(context, errors, query, view, listen = () => {}, beforeLoad = null) {
  const page = await context.newPage();
  await page.setViewport(view);
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (process.env.FARM_PAGE_TEST_LOG) console.log('page:', message.text());
    listen(message.text());
  });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url + query, { waitUntil: 'load' });
  return page;
}

// A value of the store as the browser keeps it (one record a key); null when none is kept.
const keptValue = (page, key) => page.evaluate((key) => new Promise((resolve, reject) => {
  const request = indexedDB.open('farmgame', 1);
  request.onupgradeneeded = () => request.result.createObjectStore('values');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const values = request.result.transaction('values', 'readonly').objectStore('values');
    const keys = values.getAllKeys(), all = values.getAll();
    all.onsuccess = () => {
      const at = keys.result.findIndex((k) => k[1] === key);
      request.result.close();
      resolve(at < 0 ? null : all.result[at]);
    };
  };
}), key);

const menuShown = async (page) => {
  const [p, q] = await pixels(page, [[560, 300], [560, 440]]);
  return isButtonYellow(p) && isButtonYellow(q);
};

// Whether the second level of the farm's work is open in the level list, as
// the player sees it: an open tile is bright, a locked one dim with a lock.
async function secondLevelOpen(page) {
  await waitFor(page, 'menu', () => menuShown(page), 120);
  await page.mouse.click(560, 300);
  await waitFor(page, 'panel after "Play"', async () => isButtonYellow((await pixels(page, [[300, 300]]))[0]), 20);
  await page.mouse.click(300, 300);
  await waitFor(page, 'level list', async () => isButtonYellow((await pixels(page, [[190, 185]]))[0]), 20);
  await sleep(500);
  return isButtonYellow((await pixels(page, [[460, 185]]))[0]);
}

// The autopilot completes level 0 whether or not the run is recorded and
// whatever the screen, with the page's own store; the next level is then
// open after a reload.
async function levelZeroUnlocksTheNext(browser, errors) {
  const cases = [
    { what: 'on a desktop, recorded', view: desktopView, extra: '&record=/tmp/level-zero.rec' },
    { what: 'on a desktop', view: desktopView, extra: '' },
    { what: 'on a phone held sideways, recorded', view: phoneSideways, extra: '&record=/tmp/level-zero.rec' },
    { what: 'on a phone held sideways', view: phoneSideways, extra: '' },
  ];
  for (const { what, view, extra } of cases) {
    const context = await browser.createBrowserContext();
    let outcome = '';
    const started = Date.now();
    const page = await openView(context, errors, fastAutopilot + extra, view, (text) => {
      const found = /^play: level 0: (complete|failed|none) .*/.exec(text);
      if (found && !outcome) outcome = found[0];
    });
    await waitFor(page, `outcome of level 0 ${what}`, async () => outcome !== '', 600);
    if (!outcome.startsWith('play: level 0: complete')) throw new Error(`level 0 ${what} ended: ${outcome}`);
    const stopped = await stoppedText(page);
    if (stopped !== '') throw new Error(`the page stopped after level 0 ${what}: ${stopped}`);
    await waitFor(page, `the unlock kept ${what}`, async () => (await keptValue(page, 'LevelsUnlocked')) >= 1, 30);
    await page.setViewport(desktopView);
    await page.goto(url, { waitUntil: 'load' });
    if (!(await secondLevelOpen(page))) {
      await shot(page, 'failed-unlock');
      throw new Error(`the level unlocked ${what} is locked again after a reload`);
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(0);
    console.log(`page test: the autopilot completed level 0 ${what} in ${seconds} s ` +
                `and the next level is open after a reload`);
    await context.close();
  }
}

const noticeText = (page) => page.evaluate(() => {
  const notice = document.getElementById('notice');
  return notice.classList.contains('gone') ? '' : document.getElementById('notice-text').textContent;
});

// Two tabs of one browser: the second waits and says so, and plays only once
// it takes the game over; the first then stops keeping anything. What each
// wrote while it owned the game is kept, key by key, and neither writes
// over the other.
async function twoTabsShareTheProgress(browser, errors) {
  const context = await browser.createBrowserContext();
  let firstDone = '';
  const first = await openView(context, errors, fastAutopilot, desktopView, (text) => {
    if (/^play: level 0: complete/.test(text)) firstDone = text;
  });
  await waitFor(first, 'level 0 completed in the first tab', async () => firstDone !== '', 600);
  await waitFor(first, 'the unlock kept', async () => (await keptValue(first, 'LevelsUnlocked')) >= 1, 30);

  let secondStarted = false;
  const second = await openView(context, errors, '', desktopView, (text) => {
    if (text.startsWith('play: scene ')) secondStarted = true;
  });
  await waitFor(second, 'the second tab told of the first', async () =>
    (await noticeText(second)) === 'The game is open in another tab.', 30);
  await sleep(2000);
  if (secondStarted) throw new Error('the second tab started the game while the first had it');
  await shot(second, 'tabs-1-waiting');

  // "Play here": the second tab starts on what the first kept.
  await second.bringToFront();  // (the player looks at the tab; a tab behind gets no clicks)
  await second.click('#notice-button');
  await waitFor(second, 'the game started in the second tab', async () => secondStarted, 60);
  await waitFor(first, 'the first tab told it was taken over', async () =>
    (await noticeText(first)) === 'The game is open in another tab.', 30);
  await shot(first, 'tabs-2-taken-over');
  if (!(await secondLevelOpen(second))) throw new Error('the tab that took over does not see the first tab\'s unlock');

  // The first tab, stopped, keeps nothing: a value it would write is not
  // kept, and the second's next write is not undone by it.
  const turns = await first.evaluate(() => Module.farmTurns);
  await sleep(1500);
  if ((await first.evaluate(() => Module.farmTurns)) !== turns) throw new Error('the tab taken over plays on');
  await first.evaluate(() =>
    Module.farmKeepValue('/home/web_user/.local/share/farmgame/prefs.db', 'LevelsUnlocked', 0));
  await sleep(1000);
  if ((await keptValue(second, 'LevelsUnlocked')) < 1) throw new Error('the tab taken over wrote over the progress');
  console.log('page test: a second tab waits with "The game is open in another tab.", takes over with "Play here" ' +
              'on the first tab\'s progress, and the first then stops and keeps nothing');

  // "Play here" in the first tab loads it anew and takes the game back.
  let firstRestarted = false;
  first.on('console', (message) => { if (message.text().startsWith('play: scene ')) firstRestarted = true; });
  await first.bringToFront();
  await first.click('#notice-button');
  await waitFor(first, 'the first tab playing again', async () => firstRestarted, 120);
  await waitFor(second, 'the second tab told it was taken over', async () =>
    (await noticeText(second)) === 'The game is open in another tab.', 30);
  console.log('page test: "Play here" in the stopped tab takes the game back');
  await context.close();
}

// A server of its own for a published folder, on a port that a later one
// may take again (the browser keeps a page's storage and worker by address).
async function startServer(folder, port = 0) {
  const server = spawn('python3', [path.join(here, '../../web/serve.py'), folder, '--port', String(port)],
                       { env: { ...process.env, FARM_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /http:\/\/[0-9.]+:(\d+)\//.exec(text);
      if (found) resolve(found);
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
  });
  return { server, url: address[0], port: Number(address[1]) };
}
const stopServer = (served) => new Promise((resolve) => {
  served.server.once('exit', resolve);
  served.server.kill();
});

// After one load the page plays offline (its service worker keeps the
// published files), and a new build served at the same address is what the
// next load plays, its worker dropping the old build's files.
async function offlineAndNewBuild(browser, errors) {
  const webDir = process.env.FARM_WEB_DIR;
  if (!webDir || !existsSync(path.join(webDir, 'site', 'index.html'))) {
    console.log('page test: no FARM_WEB_DIR with a published site/, so offline play and a new build are not tried');
    return;
  }
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'farm-page-'));
  try {
    const firstBuild = path.join(scratch, 'first'), nextBuild = path.join(scratch, 'next');
    cpSync(path.join(webDir, 'site'), firstBuild, { recursive: true });
    const firstPage = readFileSync(path.join(firstBuild, 'index.html'), 'utf8');
    const version = JSON.parse(/window\.farmPage = (\{.*?\});/.exec(firstPage)[1]).version;
    const published = spawnSync('python3', [path.join(here, '../../web/publish.py'), webDir, nextBuild,
                                            '--version', version + '+next'], { stdio: 'inherit' });
    if (published.status !== 0) throw new Error('the next build could not be published');

    let served = await startServer(firstBuild);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(desktopView);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(served.url, { waitUntil: 'load' });
    await waitFor(page, 'menu', () => menuShown(page), 120);
    await waitFor(page, 'the service worker in charge',
                  () => page.evaluate(() => !!navigator.serviceWorker.controller), 60);
    const shownVersion = () => page.evaluate(() => document.getElementById('version').textContent);
    if (await shownVersion() !== 'Farm Driving ' + version) throw new Error(`the page shows "${await shownVersion()}"`);

    await stopServer(served);
    let inLevel = false;
    const listen = (message) => { if (message.text().startsWith('play: scene "SampleScene"')) inLevel = true; };
    page.on('console', listen);
    await page.goto(served.url + fastAutopilot + '&quit-after=60', { waitUntil: 'load' });
    await waitFor(page, 'level 0 started offline', async () => inLevel, 120);
    await shot(page, 'offline-level-zero');
    console.log('page test: with the server gone, a reload plays level 0\'s start from the service worker\'s files');

    served = await startServer(nextBuild, served.port);
    await page.goto(served.url, { waitUntil: 'load' });
    await waitFor(page, 'the new build\'s version',
                  async () => (await shownVersion()) === `Farm Driving ${version}+next`, 30);
    await waitFor(page, 'the old build\'s files dropped', () => page.evaluate(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0].includes('+next');
    }), 60);
    await waitFor(page, 'menu of the new build', () => menuShown(page), 120);
    console.log(`page test: a new build served at the same address is the next load's (${version}+next), ` +
                'and its worker keeps only its own files');
    await context.close();
    await stopServer(served);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// A phone held upright is asked to turn, and the game waits behind the
// hint; turned sideways, the hint goes and the game plays on.
async function uprightPhoneIsAskedToTurn(browser, errors) {
  const context = await browser.createBrowserContext();
  const page = await openView(context, errors, '?store=:memory:', phoneUpright);
  await waitFor(page, 'the game loaded',
                () => page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun), 120);
  await sleep(1000);
  const hintShown = () => page.evaluate(() => !document.getElementById('turn').classList.contains('gone'));
  const hint = await page.evaluate(() => document.getElementById('turn').innerText);
  if (!(await hintShown()) || !/Turn your phone on its side/.test(hint)) {
    throw new Error(`no turn hint upright: "${hint}"`);
  }
  const turns = await page.evaluate(() => Module.farmTurns || 0);
  await sleep(2000);
  if ((await page.evaluate(() => Module.farmTurns || 0)) !== turns) {
    throw new Error('the game plays on behind the turn hint');
  }
  await shot(page, 'upright-hint');
  await page.setViewport(phoneSideways);
  await waitFor(page, 'the hint gone sideways', async () => !(await hintShown()), 10);
  await waitFor(page, 'the game playing sideways',
                async () => (await page.evaluate(() => Module.farmTurns || 0)) > turns + 10, 30);
  console.log('page test: a phone held upright sees "Turn your phone on its side to play." with the game held; ' +
              'sideways it plays');
  await context.close();
}

// Without WebGL 2 (its context refused, as a browser with graphics turned
// off does) the page says what is missing and what to do, and loads nothing.
async function noWebGL2IsExplained(browser, errors) {
  const context = await browser.createBrowserContext();
  const page = await openView(context, errors, '', desktopView, () => {}, () => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  await sleep(1000);
  const text = await noticeText(page);
  const more = await page.evaluate(() => document.getElementById('notice-more').textContent);
  if (!/no WebGL 2/.test(text) || !/acceleration/.test(more)) {
    throw new Error(`without WebGL 2 the page shows "${text}" "${more}"`);
  }
  if (await page.evaluate(() => typeof FS !== 'undefined')) throw new Error('the game was loaded without WebGL 2');
  console.log(`page test: without WebGL 2 the page says "${text}"`);
  await context.close();
}

// What a browser finds beside the game: the version while it loads, a
// manifest to install it with (full screen, sideways, the icons), a favicon,
// a full-screen control big enough for a finger, and files sent compressed,
// the hashed ones to be kept a year.
async function webGameManners(browser, errors) {
  const context = await browser.createBrowserContext();
  const page = await openView(context, errors, '?store=:memory:', phoneSideways);
  const found = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    const icons = await Promise.all(manifest.icons.map(async (icon) => (await fetch(icon.src)).ok));
    const favicon = (await fetch('favicon.ico')).ok;
    const button = document.getElementById('fullscreen').getBoundingClientRect();
    const wasm = window.farmPage.files['index.wasm'].url;
    const response = await fetch(wasm);
    return {
      manifest, icons, favicon, version: document.getElementById('version').textContent,
      button: [button.width, button.height], shown: !document.getElementById('fullscreen').classList.contains('gone'),
      wasm, caching: response.headers.get('Cache-Control'),
      page: (await fetch('./')).headers.get('Cache-Control'),
    };
  });
  const faults = [];
  const fault = (bad, text) => { if (bad) faults.push(text); };
  fault(found.manifest.display !== 'fullscreen' || found.manifest.orientation !== 'landscape',
        'the manifest is not full screen and sideways');
  fault(!found.manifest.icons.some((icon) => icon.sizes === '512x512') || found.icons.includes(false),
        'the manifest\'s icons are not all there');
  fault(!found.favicon, 'no favicon');
  fault(!/^Farm Driving \d+\.\d+\.\d+/.test(found.version), `the version reads "${found.version}"`);
  fault(!found.shown || found.button[0] < 44 || found.button[1] < 44,
        `the full-screen control is ${found.button.join(' x ')} (shown: ${found.shown})`);
  fault(!/^index\.[0-9a-f]{12}\.wasm$/.test(found.wasm) || !/immutable/.test(found.caching || ''),
        `${found.wasm} is sent with "${found.caching}"`);
  fault(found.page !== 'no-cache', `the page is sent with "${found.page}"`);
  // Compressed as the browser asks, read by the test's own request.
  const head = spawnSync('curl', ['-sI', '-H', 'Accept-Encoding: gzip', new URL(found.wasm, url).href],
                         { encoding: 'utf8' });
  fault(head.status === 0 && !/content-encoding: gzip/i.test(head.stdout),
        'the program is not sent compressed to a browser that takes gzip');
  if (faults.length) throw new Error('the page as a web game: ' + faults.join('; '));
  console.log(`page test: ${found.version}, a manifest (full screen, landscape, ` +
              `${found.manifest.icons.length} icons), a favicon, a ${found.button.join(' x ')} full-screen control, ` +
              `${found.wasm} sent compressed and kept (${found.caching})`);
  await context.close();
}

async function main() {
  if (!existsSync(chromium)) throw new Error(`no browser at ${chromium}`);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${width},${height}`,
           '--autoplay-policy=no-user-gesture-required'],
  });
  // A service worker idle for a while is stopped, which makes this driver
  // drop the frame of the page it served; a worker the driver is attached
  // to is never stopped.
  browser.on('targetcreated', (target) => {
    if (target.type() === 'service_worker') target.worker().catch(() => {});
  });
  const errors = [];
  const only = (process.env.FARM_PAGE_ONLY || '').split(',').filter(Boolean);
  const cases = [
    ['manners', webGameManners], ['webgl', noWebGL2IsExplained], ['upright', uprightPhoneIsAskedToTurn],
    ['level-zero', levelZeroUnlocksTheNext], ['tabs', twoTabsShareTheProgress], ['offline', offlineAndNewBuild],
  ];
  try {
    if (only.length) {
      for (const [name, run] of cases) if (only.includes(name)) await run(browser, errors);
    } else {
      await everyCase(browser, errors, cases);
    }
  } finally {
    await browser.close();
  }
  if (errors.length) throw new Error('the page reported: ' + errors.join('; '));
}

async function everyCase(browser, errors, cases) {
  {
    const page = await browser.newPage();
    await page.setViewport({ width, height, hasTouch: true });
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
      if (process.env.FARM_PAGE_TEST_LOG) console.log('page:', message.text());
    });
    await page.goto(url, { waitUntil: 'load' });

    // The splash, then the menu: its "Play" and "Quit" buttons where they are drawn.
    const play = [560, 300], quit = [560, 440];  // in the buttons, off their captions
    await waitFor(page, 'menu', async () => {
      const [p, q] = await pixels(page, [play, quit]);
      return isButtonYellow(p) && isButtonYellow(q);
    }, 120);
    await shot(page, '1-menu');

    // A setting changed in the settings screen outlasts a reload: "Subtitles"
    // unticked, "Done", the browser's storage written, the page loaded
    // again, and the box is found as it was left.
    // The gear is the menu's 84-unit square 420 up from the bottom left; the
    // screen is 760 x 640, in the middle: "Subtitles" its fourth row, "Done"
    // below the scrolling rows, just above its bottom edge (at 1280 x 720 a
    // canvas unit is a page pixel).
    const gear = [20 + 42, height - 420 - 42];
    const screen = { x: (width - 760) / 2, y: (height - 640) / 2 };
    const subtitles = { x: screen.x + 12, y: screen.y + 152, w: 24, h: 24 };
    const done = [screen.x + 40, screen.y + 640 - 24];
    const tick = [subtitles.x + 12, subtitles.y + 12];
    const openSettings = async () => {
      await page.mouse.click(...gear);
      await waitFor(page, 'settings screen', async () => !isButtonYellow((await pixels(page, [gear]))[0]), 20);
      await sleep(500);
    };
    await openSettings();
    const ticked = await regionSamples(page, subtitles, 2);
    const syncsBefore = await page.evaluate(() => Module.farmStorageSyncs);
    await page.mouse.click(...tick);
    await sleep(300);
    await page.mouse.move(...gear);  // off the box: hovered, it is drawn lighter
    await sleep(500);
    const unticked = await regionSamples(page, subtitles, 2);
    if (changedShare(ticked, unticked) < 0.1) throw new Error('the "Subtitles" box did not change when clicked');
    await page.mouse.click(...done);
    await waitFor(page, 'settings written to the browser\'s storage', async () =>
      (await page.evaluate(() => Module.farmStorageSyncs)) > syncsBefore, 20);
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, 'menu after the reload', async () => {
      const [p, q] = await pixels(page, [play, quit]);
      return isButtonYellow(p) && isButtonYellow(q);
    }, 120);
    await openSettings();
    await shot(page, '1-settings-after-reload');
    const reloaded = await regionSamples(page, subtitles, 2);
    if (changedShare(unticked, reloaded) > 0.05) throw new Error('the page forgot the settings on a reload');
    console.log('page test: a setting outlasts a reload');
    await page.mouse.click(...done);
    await sleep(500);
    await page.mouse.click(...play);

    // The next panel: the two kinds of work side by side, nothing where "Play" was.
    const farmWork = [300, 300], countryRoads = [740, 300];
    const betweenThem = [640, 300];  // where "Play" was
    await waitFor(page, 'panel after "Play"', async () => {
      const [f, c, gap] = await pixels(page, [farmWork, countryRoads, betweenThem]);
      return isButtonYellow(f) && isButtonYellow(c) && !isButtonYellow(gap);
    }, 20);
    await shot(page, '2-work');
    console.log('page test: "Play" opens the next panel');
    await page.mouse.click(...farmWork);

    // The first level's tile, then its "Start".
    const firstLevel = [190, 185], start = [520, 535];
    await waitFor(page, 'level list', async () => isButtonYellow((await pixels(page, [firstLevel]))[0]), 20);
    await page.mouse.click(...firstLevel);
    await waitFor(page, 'level start panel', async () => isButtonYellow((await pixels(page, [start]))[0]), 60);
    await shot(page, '3-level');
    await page.mouse.click(...start);

    // An ad may come up when the level starts: closed at its corner once it lets itself be.
    const adCorner = [1188, 44], adMiddle = [640, 150];
    await sleep(1500);
    for (let tries = 0; tries < 60; ++tries) {
      const [middle] = await pixels(page, [adMiddle]);
      if (!isDark(middle)) break;
      await page.mouse.click(...adCorner);
      await sleep(500);
    }
    // The mission's panel, then the player on foot.
    const missionStart = [560, 535];
    await waitFor(page, 'mission panel', async () => isButtonYellow((await pixels(page, [missionStart]))[0]), 30);
    await shot(page, '4-mission');
    await page.mouse.click(...missionStart);
    await sleep(2000);
    await shot(page, '5-on-foot');

    // Walking moves the world round the player, seen by the camera behind,
    // past; left alone it stands still.
    const ground = { x: 300, y: 240, w: 740, h: 220 };
    const still = await regionSamples(page, ground);
    await sleep(1500);
    const stillLater = await regionSamples(page, ground);
    const idleChange = changedShare(still, stillLater);
    if (idleChange > 0.05) throw new Error('the view moves with nobody touching it');

    // The player starts facing the vehicle, a few steps from it: a finger on
    // the joystick (the panel low on the left), pulled down, first walks the
    // player back from it; then the keyboard's W held walks them forward
    // (on to the vehicle, where the level's driving begins).
    const stick = [180, 510];
    await page.touchscreen.touchStart(...stick);
    for (let step = 1; step <= 8; ++step) {
      await page.touchscreen.touchMove(stick[0], stick[1] + 10 * step);
      await sleep(40);
    }
    await sleep(2500);
    await shot(page, '6-walking-with-the-stick');
    const walked = await regionSamples(page, ground);
    await page.touchscreen.touchEnd();
    const walkChange = changedShare(stillLater, walked);
    console.log(`page test: the ground view changed by ${(100 * idleChange).toFixed(1)} % standing, ` +
                `${(100 * walkChange).toFixed(1)} % walking with the joystick`);
    if (walkChange < 0.1) throw new Error('the joystick did not move the player');
    await sleep(1000);  // the player stops and the camera settles behind
    const beforeKey = await regionSamples(page, ground);

    await page.keyboard.down('w');
    await sleep(2500);
    await shot(page, '7-walking-with-w');
    const keyWalked = await regionSamples(page, ground);
    await page.keyboard.up('w');
    const keyChange = changedShare(beforeKey, keyWalked);
    console.log(`page test: the ground view changed by ${(100 * keyChange).toFixed(1)} % with W held`);
    if (keyChange < 0.1) throw new Error('holding W did not move the player');

    // A phone's screen: two device pixels to the page's one. The game draws
    // in all of them, and a click lands where the page shows the button.
    await page.close();
    const dense = await browser.newPage();
    await dense.setViewport({ width, height, deviceScaleFactor: 2, hasTouch: true });
    dense.on('pageerror', (error) => errors.push(error.message));
    await dense.goto(url, { waitUntil: 'load' });
    await waitFor(dense, 'menu at two device pixels a page pixel', async () => {
      const [p, q] = await pixels(dense, [play, quit]);
      return isButtonYellow(p) && isButtonYellow(q);
    }, 120);
    const canvasPixels = await dense.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (canvasPixels[0] !== 2 * width || canvasPixels[1] !== 2 * height) {
      throw new Error(`the canvas has ${canvasPixels.join(' x ')} pixels on a screen of ${2 * width} x ${2 * height}`);
    }
    await dense.mouse.click(...play);
    await waitFor(dense, 'panel after "Play" at two device pixels a page pixel', async () => {
      const [f, c, gap] = await pixels(dense, [farmWork, countryRoads, betweenThem]);
      return isButtonYellow(f) && isButtonYellow(c) && !isButtonYellow(gap);
    }, 20);
    await shot(dense, '8-dense-screen');
    console.log('page test: at two device pixels a page pixel the canvas is drawn in all of them and "Play" works');

    await dense.close();
    await gamepadReachesTheGame(browser, errors);
    await stoppedPagesSayWhy(browser, errors);
    await autopilotCompletesLevelZero(browser, errors);
    if (recording) await desktopRecordingReplays(browser, errors);
    for (const [, run] of cases) await run(browser, errors);
  }
}

main().then(() => {
  console.log('page test: passed');
}, (error) => {
  console.error('page test: ' + error.message);
  process.exit(1);
});
