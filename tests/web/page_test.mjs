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
//   node tests/web/page_test.mjs URL [SCREENSHOT_FOLDER [RECORDING SUMMARY_JSON]]
//
// Exit 0 when all holds, 1 with the step that failed.

import { existsSync, readFileSync } from 'node:fs';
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
async function regionSamples(page, box) {
  const points = [];
  for (let y = box.y; y < box.y + box.h; y += 8) {
    for (let x = box.x; x < box.x + box.w; x += 8) points.push([x, y]);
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
  const gamePart = (json) => json.split('\n').filter((line) => !/"(wall_seconds|game_to_wall)"/.test(line)).join('\n');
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

async function main() {
  if (!existsSync(chromium)) throw new Error(`no browser at ${chromium}`);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${width},${height}`,
           '--autoplay-policy=no-user-gesture-required'],
  });
  const errors = [];
  try {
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
    const gear = [58, 162], subtitles = { x: 272, y: 198, w: 24, h: 22 }, done = [299, 585];
    const tick = [subtitles.x + 12, subtitles.y + 10];
    const openSettings = async () => {
      await page.mouse.click(...gear);
      await waitFor(page, 'settings screen', async () => !isButtonYellow((await pixels(page, [gear]))[0]), 20);
      await sleep(500);
    };
    await openSettings();
    const ticked = await regionSamples(page, subtitles);
    const syncsBefore = await page.evaluate(() => Module.farmStorageSyncs);
    await page.mouse.click(...tick);
    await sleep(300);
    await page.mouse.move(...gear);  // off the box: hovered, it is drawn lighter
    await sleep(500);
    const unticked = await regionSamples(page, subtitles);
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
    const reloaded = await regionSamples(page, subtitles);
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

    // The keyboard's W held walks the player forward, off the road: past it
    // the field is one even green, where walking on changes no pixel of the
    // view, so the stick then walks the player back to it.
    await page.keyboard.down('w');
    await sleep(2500);
    await shot(page, '6-walking-with-w');
    const keyWalked = await regionSamples(page, ground);
    await page.keyboard.up('w');
    const keyChange = changedShare(stillLater, keyWalked);
    console.log(`page test: the ground view changed by ${(100 * keyChange).toFixed(1)} % with W held`);
    if (keyChange < 0.1) throw new Error('holding W did not move the player');
    await sleep(1000);  // the player stops and the camera settles behind
    const beforeStick = await regionSamples(page, ground);

    // A finger on the joystick (the panel low on the left), pulled down.
    const stick = [180, 510];
    await page.touchscreen.touchStart(...stick);
    for (let step = 1; step <= 8; ++step) {
      await page.touchscreen.touchMove(stick[0], stick[1] + 10 * step);
      await sleep(40);
    }
    await sleep(2500);
    await shot(page, '7-walking-with-the-stick');
    const walked = await regionSamples(page, ground);
    await page.touchscreen.touchEnd();
    const walkChange = changedShare(beforeStick, walked);
    console.log(`page test: the ground view changed by ${(100 * idleChange).toFixed(1)} % standing, ` +
                `${(100 * walkChange).toFixed(1)} % walking with the joystick`);
    if (walkChange < 0.1) throw new Error('the joystick did not move the player');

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
  } finally {
    await browser.close();
  }
  if (errors.length) throw new Error('the page reported: ' + errors.join('; '));
}

main().then(() => {
  console.log('page test: passed');
}, (error) => {
  console.error('page test: ' + error.message);
  process.exit(1);
});
