// The browser tests' common part: Debian's Chromium, headless, driven by puppeteer-core, on a page
// served from the build folder by a server on 127.0.0.1 that this process starts and stops.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const { installDriver } = require('./page_driver');

const CHROMIUM = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));

// Why the browser tests cannot run here, or null when they can.
function missing() {
  if (!CHROMIUM) return 'no Chromium on this machine (scripts/install-deps installs the chromium package)';
  try {
    require.resolve('puppeteer-core');
  } catch {
    return 'puppeteer-core is not installed (scripts/install-deps runs npm ci)';
  }
  return null;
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
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(data);
    });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)), requests }),
    ),
  );
}

async function launch() {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morur-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--autoplay-policy=no-user-gesture-required',
      `--user-data-dir=${profile}`,
    ],
  });
  // Every page gets the test driver before the app's scripts run (page_driver.js).
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...a) => {
    const page = await newPage(...a);
    await page.evaluateOnNewDocument(installDriver);
    return page;
  };
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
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

module.exports = { launch, serve, openApp, run, missing, webDir };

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

async function tap(page, path) {
  const [x, y] = await centre(page, path);
  await page.touchscreen.tap(x, y);
}

// A finger from one node's centre to another's, in steps, then lifted.
async function drag(page, from, to) {
  const [x0, y0] = await centre(page, from);
  const [x1, y1] = await centre(page, to);
  await page.touchscreen.touchStart(x0, y0);
  for (let i = 1; i <= 8; i++) await page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / 8, y0 + ((y1 - y0) * i) / 8);
  await page.touchscreen.touchEnd();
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
  await page.emulate({
    viewport: { width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36',
  });
  // Which kinds of pointer reached the page.
  await page.evaluateOnNewDocument(() => {
    window.pointerKinds = new Set();
    addEventListener('pointerdown', (e) => window.pointerKinds.add(e.pointerType), true);
  });
  return page;
}

Object.assign(module.exports, { query, waitFor, tap, drag, solveExercise, phone, EXERCISE_PAGE });
