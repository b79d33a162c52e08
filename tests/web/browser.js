// The browser tests' common part: Debian's Chromium, headless, driven by puppeteer-core, on a page
// served from the build folder by a server on 127.0.0.1 that this process starts and stops.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');

const CHROMIUM = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));

// Why the browser tests cannot run here, or null when they can.
function missing() {
  if (!CHROMIUM) return 'no Chromium on this machine (scripts/install-deps installs the chromium package)';
  try {
    require.resolve('puppeteer-core');
  } catch (e) {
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
