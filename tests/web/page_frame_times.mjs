// The page's frame time in headless Chromium at 1280 x 720, through the
// game's own views (the window bench's, bench/window_bench.cpp): the
// autopilot plays each view's level from the splash screen, one game frame
// of 1/30 s a browser frame, every level open, seed 1, and the run ends at
// the view's last moment (--quit-after). The page's animation frames are
// timed in the page; the frames of a view are counted back from the run's
// end, one game frame each.
//
//   node tests/web/page_frame_times.mjs URL STORE_FILE [--quality low|high|both] [--views field,town,post]
//                                       [--frames N] [--unthrottled] [--pixel-ratio R] [--gl-calls]
//                                       [--trace FOLDER]
//
// STORE_FILE is a saved-progress store with every level open (the wrapper
// tests/web/page_frame_times makes it); it is put into the page's own files
// before the game starts. --unthrottled lifts the display's 60 frames a
// second, so the figures show what a frame costs rather than when the next
// display refresh comes. --pixel-ratio R has the page see a device pixel
// ratio of R (the canvas then has R x R of its pixels a page pixel), to see
// what the frame's pixels cost. --gl-calls counts the WebGL calls of each frame
// and prints their mean per view and the commonest ones. --trace writes
// Chromium's trace of each run there.
//
// FARM_PAGE_CORES=2,3 keeps every thread of the browser on those cores.
//
// Prints a table of the median (p50) and 99th percentile (p99) frame and the
// frames per second per view and quality, and the game's own figures
// (`play --frame-times`: the time its code takes to draw a frame).

import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/package.json'));
const puppeteer = require('puppeteer-core');

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const width = 1280, height = 720;
const step = 1 / 30;

// Game seconds from the start of the run, as in the window bench.
const kViews = {
  field: { level: 4, at: 60 },
  town: { level: 14, at: 40 },
  post: { level: 14, at: 72 },
};

function parseArguments(argv) {
  const options = { url: argv[0], store: argv[1], qualities: ['low', 'high'], views: Object.keys(kViews),
                    frames: 150, unthrottled: false, glCalls: false, trace: '',
                    cores: process.env.FARM_PAGE_CORES || '', pixelRatio: 0 };
  if (!options.url || !options.store) throw new Error('usage: page_frame_times.mjs URL STORE_FILE [options]');
  for (let i = 2; i < argv.length; ++i) {
    const flag = argv[i], value = argv[i + 1];
    if (flag === '--quality') {
      options.qualities = value === 'both' ? ['low', 'high'] : [value];
      ++i;
    } else if (flag === '--views') {
      options.views = value.split(',');
      ++i;
    } else if (flag === '--frames') {
      options.frames = Number(value);
      ++i;
    } else if (flag === '--pixel-ratio') {
      options.pixelRatio = Number(value);
      ++i;
    } else if (flag === '--unthrottled') {
      options.unthrottled = true;
    } else if (flag === '--gl-calls') {
      options.glCalls = true;
    } else if (flag === '--trace') {
      options.trace = value;
      ++i;
    } else {
      throw new Error(`unknown argument ${flag}`);
    }
  }
  for (const view of options.views) if (!kViews[view]) throw new Error(`no view "${view}"`);
  for (const q of options.qualities) if (q !== 'low' && q !== 'high') throw new Error(`no quality "${q}"`);
  return options;
}

// Runs in the page before its own script: the page's `var Module = {...}`
// goes through this setter, which adds the store file to the page's files
// before the game starts and notes when the game ends; every animation frame
// is timed from the first one on.
function instrumentPage(storeBase64, countGlCalls, pixelRatio) {
  if (pixelRatio) Object.defineProperty(window, 'devicePixelRatio', { get: () => pixelRatio });
  const frames = { stamps: [], ended: -1, calls: [], callNames: {}, callTimes: {} };
  let callsThisFrame = 0;
  const tick = (stamp) => {
    if (frames.ended >= 0) return;
    frames.stamps.push(stamp);
    if (countGlCalls) {
      frames.calls.push(callsThisFrame);
      callsThisFrame = 0;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  if (countGlCalls) {
    // Every call on a WebGL 2 context, counted per animation frame and timed
    // (a call that waits for the GPU process shows as a long one).
    const proto = WebGL2RenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const descriptor = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof descriptor.value !== 'function' || name === 'constructor') continue;
      const original = descriptor.value;
      proto[name] = function (...args) {
        ++callsThisFrame;
        frames.callNames[name] = (frames.callNames[name] || 0) + 1;
        const before = performance.now();
        const result = original.apply(this, args);
        frames.callTimes[name] = (frames.callTimes[name] || 0) + performance.now() - before;
        return result;
      };
    }
  }
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      const print = value.print;
      value.print = (text) => {
        if (print) print(text);
        // The game's last words: the page may be busy for good after them
        // (its threads being ended), so the figures go out at once.
        if (/ frames stepped, /.test(text) && frames.ended < 0) {
          frames.ended = frames.stamps.length;
          console.log('farm-frames ' + JSON.stringify(frames));
        }
      };
      value.preRun = value.preRun || [];
      value.preRun.push(() => {
        const bytes = Uint8Array.from(atob(storeBase64), (c) => c.charCodeAt(0));
        FS.mkdirTree('/bench');
        FS.writeFile('/bench/progress.db', bytes);
      });
    },
  });
}

// The browser's processes and every thread of theirs on the given cores.
// Pinning the browser at its start is not enough: the software renderer
// pins its own worker threads to cores of its choosing (it picked the
// machine's first two, whatever the browser was started on).
function pinBrowser(browser, cores) {
  if (!cores) return;
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Set([browser.process().pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (tree.has(parent) && !tree.has(pid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  for (const pid of tree) {
    try {
      execFileSync('taskset', ['-a', '-p', '-c', cores, String(pid)], { stdio: 'ignore' });
    } catch {
      // gone meanwhile
    }
  }
}

function percentile(sorted, share) {
  const rank = Math.ceil(share * sorted.length);
  return sorted[Math.max(0, rank - 1)];
}

// The frames of a view: game frames counted back from the run's end.
function spread(stamps, ended, endTime, view, frames) {
  const last = ended - 1 - Math.round((endTime - (view.at + frames * step)) / step);
  const first = last - frames;
  if (first < 1) throw new Error('the run was shorter than its views');
  const intervals = [];
  for (let i = first + 1; i <= last; ++i) intervals.push(stamps[i] - stamps[i - 1]);
  const sorted = [...intervals].sort((a, b) => a - b);
  const total = intervals.reduce((a, b) => a + b, 0);
  return { first, last, p50: percentile(sorted, 0.5), p99: percentile(sorted, 0.99),
           worst: sorted[sorted.length - 1], fps: (1000 * intervals.length) / total };
}

async function playRun(browser, options, quality, level, views) {
  const endTime = Math.max(...views.map((name) => kViews[name].at)) + options.frames * step;
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const errors = [];
  const game = [];
  let result = null;
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('farm-frames ')) result = JSON.parse(text.slice('farm-frames '.length));
    else if (text.startsWith('play: ')) game.push(text);
    if (process.env.FARM_PAGE_LOG) console.log('page:', text);
  });
  const store = readFileSync(options.store).toString('base64');
  await page.evaluateOnNewDocument(instrumentPage, store, options.glCalls, options.pixelRatio);
  const query = new URLSearchParams({ autopilot: '', levels: String(level), step: String(step), seed: '1',
                                      quality, store: '/bench/progress.db', 'quit-after': String(endTime),
                                      'no-sound': '', 'frame-times': '' });
  const started = Date.now();
  if (options.trace) {
    await page.tracing.start({ path: path.join(options.trace, `level-${level}-${quality}.json`),
                               categories: ['devtools.timeline', 'gpu', 'cc', 'viz', 'toplevel', 'blink'] });
  }
  await page.goto(`${options.url}?${query}`.replace(/=(&|$)/g, '$1'), { waitUntil: 'load' });
  const limit = Date.now() + 900 * 1000;
  let pinned = 0;
  while (!result) {
    if (Date.now() - pinned > 5000) {
      pinBrowser(browser, options.cores);
      pinned = Date.now();
    }
    if (errors.length) throw new Error('the page reported: ' + errors.join('; '));
    if (Date.now() > limit) throw new Error(`level ${level} at the ${quality} quality did not end in time`);
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
  await new Promise((resolve) => setTimeout(resolve, 1000));  // the game's figures, printed after
  if (options.trace) await page.tracing.stop();
  await page.close();
  const rows = views.map((name) => {
    const row = { view: name, quality, ...spread(result.stamps, result.ended, endTime, kViews[name], options.frames) };
    if (options.glCalls) {
      const counts = result.calls.slice(row.first + 1, row.last + 1);
      row.calls = counts.reduce((a, b) => a + b, 0) / counts.length;
    }
    return row;
  });
  return { rows, game, seconds: (Date.now() - started) / 1000, callNames: result.callNames,
           callTimes: result.callTimes, frames: result.ended };
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const args = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                `--window-size=${width},${height}`];
  if (options.unthrottled) args.push('--disable-frame-rate-limit', '--disable-gpu-vsync');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: 'new', args, protocolTimeout: 0 });
  const rows = [];
  try {
    // One run per level and quality: the town and the check post are moments of one delivery.
    const levels = [...new Set(options.views.map((name) => kViews[name].level))];
    for (const quality of options.qualities) {
      for (const level of levels) {
        const views = options.views.filter((name) => kViews[name].level === level);
        const run = await playRun(browser, options, quality, level, views);
        rows.push(...run.rows);
        console.log(`level ${level}, ${quality}: ${run.frames} frames in ${run.seconds.toFixed(0)} s`);
        for (const line of run.game) console.log('  ' + line);
        if (options.glCalls) {
          const perFrame = Object.entries(run.callNames).sort((a, b) => b[1] - a[1]).slice(0, 16)
            .map(([name, count]) => `${name} ${(count / run.frames).toFixed(1)}`);
          console.log('  WebGL calls a frame, commonest (whole run): ' + perFrame.join(', '));
          const slowest = Object.entries(run.callTimes).sort((a, b) => b[1] - a[1]).slice(0, 10)
            .map(([name, ms]) => `${name} ${(ms / run.frames).toFixed(2)}`);
          console.log('  ms a frame in WebGL calls, longest (whole run): ' + slowest.join(', '));
        }
      }
    }
  } finally {
    await browser.close();
  }
  const calls = options.glCalls ? '  GL calls' : '';
  console.log(`\nview   quality  p50 ms  p99 ms  worst ms   fps${calls}`);
  for (const r of rows) {
    const line = `${r.view.padEnd(6)} ${r.quality.padEnd(7)} ` +
                 `${r.p50.toFixed(1).padStart(7)} ${r.p99.toFixed(1).padStart(7)}` +
                 ` ${r.worst.toFixed(1).padStart(9)} ${r.fps.toFixed(1).padStart(5)}`;
    console.log(line + (options.glCalls ? `  ${r.calls.toFixed(0).padStart(8)}` : ''));
  }
}

main().catch((error) => {
  console.error('page frame times: ' + error.message);
  process.exit(1);
});
