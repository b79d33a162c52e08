// The browser tests' common part: a browser engine (engines.js: Chromium, Firefox or WebKit, by
// `--engine`), driven headless, on a page served from the build folder by a server on 127.0.0.1 that
// this process starts and stops.
'use strict';

const fs = require('fs');
const path = require('path');
const http = require('http');
const engines = require('./engines');
const { installDriver } = require('./page_driver');

const ENGINE = engines.engineName();
// What this engine's driver can do (touch, offline, CPU throttling, page events).
const can = engines.ENGINES[ENGINE].can;
// Why this engine's road goes by mouse, where it does.
const noTouch = engines.ENGINES[ENGINE].noTouch;

// Why the browser tests cannot run here, or null when they can.
function missing() {
  return engines.missing(ENGINE);
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.mp3': 'audio/mpeg',
};

// The WebKit pages' first script (engines.js: its driver cannot add one itself), written into the
// top of every HTML page served, so that a page the service worker serves from its cache has it too.
function withPreload(html) {
  const script = engines.preloadScript().replace(/<\//g, '<\\/');
  return html.replace(/<head>/i, () => `<head><script>${script}</script>`);
}

// Serves `dir` on a free port of 127.0.0.1; resolves to { url, close, requests }.
function serve(dir) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    requests.push(url);
    let file = path.join(dir, url.endsWith('/') ? url + 'index.html' : url);
    if (!file.startsWith(path.resolve(dir))) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      const type = TYPES[path.extname(file)] || 'application/octet-stream';
      if (ENGINE === 'webkit' && type.startsWith('text/html')) {
        data = Buffer.from(withPreload(String(data)));
      }
      res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
      res.end(data);
    });
  });
  const close = () =>
    new Promise((r) => {
      server.close(r);
      server.closeAllConnections();
    });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close, requests }),
    ),
  );
}

// A browser of this test's engine; every page gets the test driver before the app's scripts run
// (page_driver.js).
function launch() {
  return engines.launch(ENGINE, installDriver);
}

// Opens the app in `page` and waits until it has started and painted.
async function openApp(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.classList.contains('ready') || document.body.classList.contains('failed'), {
    timeout: 60000,
  });
  if (await page.evaluate(() => document.body.classList.contains('failed'))) throw new Error('the app did not start');
}

function webDir() {
  const i = process.argv.indexOf('--web');
  return path.resolve(i > 0 ? process.argv[i + 1] : path.join(__dirname, '../../build-web'));
}

// Runs `main`, reporting a skip (status 0 with the reason) when the browser tests cannot run.
function run(name, main) {
  name = `${name} (${ENGINE})`;
  let why = missing();
  if (!why && !fs.existsSync(path.join(webDir(), 'sw.js'))) why = `no browser build in ${webDir()} (make web)`;
  if (why && process.env.CI) {
    // CI installs everything (scripts/install-deps): a browser test never skips there.
    console.error(`${name}: cannot run under CI: ${why}`);
    process.exit(1);
  }
  if (why) {
    console.log(`${name}: skipped: ${why}`);
    process.exit(0);
  }
  main().then(
    () => process.exit(0),
    (e) => {
      console.error(`${name}: ${e && e.stack ? e.stack : e}`);
      process.exit(1);
    },
  );
}

module.exports = { launch, serve, openApp, run, missing, webDir, ENGINE, can, noTouch };

// ---- The pupil's road, by touch: the helpers of the road and offline tests.

// Prints one scenario query in the running app ("print page" -> "page 152").
async function query(page, line) {
  const r = await page.evaluate((l) => morurTest.runScript(l + '\n'), line);
  return r.output.trim();
}

async function waitFor(page, line, want, timeout = 15000) {
  const until = Date.now() + timeout;
  let got;
  while (Date.now() < until) {
    got = await query(page, line);
    if (got === want) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`"${line}" gave "${got}", not "${want}", after ${timeout} ms`);
}

async function centre(page, path) {
  const at = await page.evaluate((p) => morurTest.centreOf(p), path);
  if (!at) throw new Error(`${path} is not on the screen`);
  return at;
}

// The pointer the road's steps use: a finger, or the mouse in an engine whose driver has no touch.
const POINTER = can.touch ? 'touch' : 'mouse';

async function tap(page, path) {
  const [x, y] = await centre(page, path);
  if (can.touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// A finger (or the mouse) from one node's centre to another's, in steps, then lifted.
async function drag(page, from, to) {
  const [x0, y0] = await centre(page, from);
  const [x1, y1] = await centre(page, to);
  const step = (i) => [x0 + ((x1 - x0) * i) / 8, y0 + ((y1 - y0) * i) / 8];
  if (can.touch) {
    await page.touchscreen.touchStart(x0, y0);
    for (let i = 1; i <= 8; i++) await page.touchscreen.touchMove(...step(i));
    await page.touchscreen.touchEnd();
    return;
  }
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  for (let i = 1; i <= 8; i++) await page.mouse.move(...step(i));
  await page.mouse.up();
}

// The exercise on lesson page 100 (farsi, the subject the chooser opens on): its six cards and slots.
const EXERCISE_PAGE = 100;
const EXERCISE_PAIRS = [
  ['dovom1', 'haftom1_target'],
  ['charom1', 'hashtom1_target'],
  ['sheshom1', 'nohom1_target'],
  ['hashtom1', 'dahom1_target'],
  ['dahom1', 'yazdahom1_target'],
  ['davazdahom1', 'davazdahom1_target'],
];

// Every card onto its slot, submit, the solved popup; then its next button and the next page.
async function solveExercise(page) {
  await waitFor(page, 'print exists exercise.submit', 'exists exercise.submit yes');
  for (const [card, slot] of EXERCISE_PAIRS) await drag(page, 'exercise.' + card, 'exercise.' + slot);
  await tap(page, 'exercise.submit');
  await waitFor(page, 'print frame gavab', 'frame gavab 3');
  await tap(page, 'gavab.b3');
  await waitFor(page, 'print page', `page ${EXERCISE_PAGE + 1}`);
}

async function phone(browser) {
  const page = await browser.newPage();
  const viewport = { width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  if (ENGINE === 'chromium') {
    await page.emulate({
      viewport,
      userAgent: 'Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36',
    });
  } else {
    // Firefox and WebKit keep their own user agent; WebKitGTK's driver sizes the window only.
    await page.setViewport(viewport);
  }
  // Which kinds of pointer reached the page.
  await page.evaluateOnNewDocument(() => {
    window.pointerKinds = new Set();
    addEventListener('pointerdown', (e) => window.pointerKinds.add(e.pointerType), true);
  });
  return page;
}

Object.assign(module.exports, { query, waitFor, tap, drag, solveExercise, phone, EXERCISE_PAGE, POINTER });
