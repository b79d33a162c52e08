#!/usr/bin/env node
// The browser build's figures (make bench-web; docs/performance.md, "In the browser"), in headless
// Chromium with phone emulation (360x800, pixel ratio 3, touch), each visit in a fresh profile,
// medians of --runs visits (default 5). With --before DIR an older build is measured in the same
// run, visit for visit in turn with this one, so that the machine's load falls on both alike.
//
//   web_bench.js [--web BUILD_WEB] [--before OLD_BUILD_WEB | --layer-off] [--runs N]
// (--layer-off: the same build with its semantics layer switched off, as the first column)
//
// The build is served as a static host serves it: FILE.br when the browser accepts brotli and the
// build has one beside the file, else, for text and module types, gzip made on the fly (level 6);
// with an ETag, so that a copy the browser holds is revalidated (304) rather than sent again. The
// bodies the server sends are what "bytes" counts.
//
// "Ready": from the navigation's start, the app's preloader finished (the home page shown), then
// `page 135` given at once, until the first frame after which every picture of the exercise screen
// is decoded and drawn (no raster of the screen still waiting).
'use strict';

const fs = require('fs');
const path = require('path');
const http = require('http');
const zlib = require('zlib');
const { execSync } = require('child_process');
const b = require('../tests/web/browser');

const arg = (name) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : null;
};
const runs = Number(arg('--runs')) || 5;
const median = (xs) => [...xs].sort((p, q) => p - q)[Math.floor(xs.length / 2)];
const EXERCISE = 135;
const HOME = 152;
const KIB = 1024;

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.css': 'text/css',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.mp3': 'audio/mpeg',
  '.data': 'application/octet-stream',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.css', '.webmanifest', '.data', '.svg']);

// Serves `dir` as a static host; counts the bytes of the bodies it sends.
function host(dir) {
  const gzipped = new Map();
  let sent = 0;
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0].split('#')[0]);
    const file = path.join(dir, url.endsWith('/') ? url + 'index.html' : url);
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    // As a static host: a copy the browser already holds is answered with 304, without a body.
    const stat = fs.statSync(file);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, { ETag: tag, 'Cache-Control': 'no-cache' }).end();
      return;
    }
    const ext = path.extname(file);
    const accepts = String(req.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding', ETag: tag };
    let body;
    if (/\bbr\b/.test(accepts) && fs.existsSync(file + '.br')) {
      body = fs.readFileSync(file + '.br');
      headers['Content-Encoding'] = 'br';
    } else if (/\bgzip\b/.test(accepts) && fs.existsSync(file + '.gz')) {
      body = fs.readFileSync(file + '.gz');
      headers['Content-Encoding'] = 'gzip';
    } else if (/\bgzip\b/.test(accepts) && COMPRESSIBLE.has(ext)) {
      if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 6 }));
      body = gzipped.get(file);
      headers['Content-Encoding'] = 'gzip';
    } else {
      body = fs.readFileSync(file);
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    sent += body.length;
    res.end(body);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        sent: () => sent,
        close: () => new Promise((r) => server.close(r)),
      }),
    ),
  );
}

// The processes of the Chromium the bench started: its own and every descendant (other Chromiums on
// the machine, other tests' say, are left out).
const TICK = Number(execSync('getconf CLK_TCK').toString()) || 100;
let browserPid = 0;
function stat(pid) {
  const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return text.slice(text.lastIndexOf(')') + 2).split(' ');
}
function chromiumPids() {
  const children = new Map();
  for (const p of fs.readdirSync('/proc').filter((x) => /^\d+$/.test(x))) {
    try {
      const ppid = stat(p)[1];
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(p);
    } catch {
      // The process ended meanwhile.
    }
  }
  const out = [];
  const todo = [String(browserPid)];
  while (todo.length) {
    const p = todo.pop();
    out.push(p);
    todo.push(...(children.get(p) || []));
  }
  return out;
}
// CPU seconds (user and system, all threads) of those processes; one that ended meanwhile keeps
// what it was counted at (so a sum never goes back).
const lastTicks = new Map();
function chromiumCpu() {
  for (const pid of chromiumPids()) {
    try {
      const fields = stat(pid);
      lastTicks.set(pid, Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process ended meanwhile.
    }
  }
  let ticks = 0;
  for (const t of lastTicks.values()) ticks += t;
  return ticks / TICK;
}

// The proportional set size of the tab's renderer process (the largest renderer of this browser).
function rendererPss() {
  let best = 0;
  for (const pid of chromiumPids()) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const pss = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (pss) best = Math.max(best, Number(pss[1]) * KIB);
    } catch {
      // The process ended meanwhile.
    }
  }
  return best;
}

async function launch() {
  const browser = await b.launch();
  browserPid = browser.process().pid;
  lastTicks.clear();
  return browser;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function setup(browser, { cpu = 1, net = null } = {}) {
  const page = await b.phone(browser);
  const cdp = await page.createCDPSession();
  if (cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  if (net) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 40,
      downloadThroughput: net / 8,
      uploadThroughput: net / 8,
    });
  }
  // Ready: the home page after the preloader, then page 135 at once, until its pictures are drawn.
  await page.evaluateOnNewDocument((exercise, home) => {
    // The page's test entry points: Module.morur in older builds (a global Module), else the test
    // driver's morurTest.
    window.benchApi = () => (window.Module && window.Module.morur) || window.morurTest;
    const query = (line) => window.benchApi().runScript(line + '\n').output.trim();
    const painterWaits = () => {
      const p = window.benchApi().painter;
      if (!p) return true;
      if (typeof p.pending === 'function') return p.pending() > 0;
      const images = p.images ? [...p.images.values()] : [];
      return images.some((i) => i && !i.complete) || (p.late && p.late.length > 0);
    };
    window.benchReady = new Promise((resolve) => {
      let asked = false;
      let settled = false;
      const frame = () => {
        if (window.benchApi() && document.body.classList.contains('ready')) {
          if (!asked && query('print page') === 'page ' + home) {
            query('page ' + exercise);
            asked = true;
          } else if (asked && query('print page') === 'page ' + exercise) {
            // The frame after the one where nothing waited: the pictures are on the screen.
            if (settled) return resolve(performance.now());
            settled = !painterWaits();
          }
        }
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
  }, EXERCISE, HOME);
  return { page, cdp };
}

const ready = (page) => page.evaluate(() => window.benchReady);
const query = (page, line) => page.evaluate((l) => window.benchApi().runScript(l + '\n').output.trim(), line);

// The answer popup open (frame 2 or 3 of gavab), within 10 s.
async function popupOpen(page) {
  for (let until = Date.now() + 10000; Date.now() < until; await sleep(50)) {
    if (/^frame gavab [23]$/.test(await query(page, 'print frame gavab'))) return;
  }
  throw new Error('the answer popup did not open');
}

// First paint (the first contentful paint: the splash, or the canvas), interactive, and the bytes
// that arrived before the first paint (the page and each resource by its transfer size, the share
// of one still arriving as its time says).
async function firstPaint(page) {
  await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0, { timeout: 120000 });
  await page.waitForFunction(() => document.body.classList.contains('ready'), { timeout: 120000 });
  return page.evaluate(() => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0].startTime;
    let bytes = 0;
    for (const e of [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]) {
      const size = e.transferSize || e.encodedBodySize || 0;
      if (e.responseEnd <= paint) bytes += size;
      else if (e.responseStart < paint) bytes += (size * (paint - e.responseStart)) / Math.max(1, e.responseEnd - e.responseStart);
    }
    const mark = performance.getEntriesByName('morur: interactive')[0];
    return { paint, interactive: mark ? mark.startTime : window.Module.morur.interactiveAt, bytes };
  });
}

async function controlled(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
  });
}

// A fresh browser on a fresh server of `dir`, a page set up with `options` (setup); `run(page,
// server)` measures. Both are closed after (the server may be closed by `run` already).
async function inBrowser(dir, options, run) {
  const server = await host(dir);
  const browser = await launch();
  try {
    const { page } = await setup(browser, options);
    await run(page, server);
  } finally {
    await browser.close();
    await server.close().catch(() => {});
  }
}

// One visit of each kind for one build; figures in ms, s and bytes.
// `layerOff`: the semantics layer is switched off before the rest and the drag (--layer-off), so
// one run shows what the layer costs.
async function visit(dir, layerOff = false) {
  const out = {};
  // First visit, not throttled; the bytes of the whole first visit (the offline copy's too).
  await inBrowser(dir, {}, async (page, server) => {
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    out.first = await ready(page);
    await controlled(page);
    await sleep(500);
    out.bytes = server.sent();
  });
  // First visit at 4x CPU, then the offline reload at 4x.
  await inBrowser(dir, { cpu: 4 }, async (page, server) => {
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    out.first4 = await ready(page);
    await controlled(page);
    await server.close();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'domcontentloaded' });
    out.offline4 = await ready(page);
    const p = await firstPaint(page);
    out.offlinePaint4 = p.paint;
    out.offlineInteractive4 = p.interactive;
  });
  // A slow line: 4 Mbit/s and 4x CPU.
  await inBrowser(dir, { cpu: 4, net: 4e6 }, async (page, server) => {
    await page.goto(server.url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    const p = await firstPaint(page);
    out.slowPaint = p.paint;
    out.slowInteractive = p.interactive;
    out.slowBytesBeforePaint = p.bytes;
  });
  // Page 135 at rest for 10 s with the music on; then a drag, its glide, submit and 2 s of the popup;
  // then the renderer's memory.
  await inBrowser(dir, {}, async (page, server) => {
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    await ready(page);
    if (layerOff) await page.evaluate(() => window.benchApi().instance._morur_semantics_enable(0));
    const music = await query(page, 'print sounds');
    if (!music.includes('music:')) throw new Error('no music on page ' + EXERCISE + ': ' + music);
    await sleep(2000); // the page's entrance settles
    let cpu0 = chromiumCpu();
    await sleep(10000);
    out.rest = chromiumCpu() - cpu0;
    const from = await page.evaluate(() => window.benchApi().centreOf('exercise.dovom1'));
    const to = await page.evaluate(() => window.benchApi().centreOf('exercise.haftom1_target'));
    const submit = await page.evaluate(() => window.benchApi().centreOf('exercise.submit'));
    cpu0 = chromiumCpu();
    await page.touchscreen.touchStart(from[0], from[1]);
    for (let i = 1; i <= 30; i++) {
      await page.touchscreen.touchMove(from[0] + ((to[0] - from[0]) * i) / 30, from[1] + ((to[1] - from[1]) * i) / 30);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    }
    await page.touchscreen.touchEnd();
    await sleep(600); // the glide onto the slot (or home)
    await page.touchscreen.tap(submit[0], submit[1]);
    await popupOpen(page);
    await sleep(2000);
    out.drag = chromiumCpu() - cpu0;
    out.pss = rendererPss();
  });
  return out;
}

const ROWS = [
  ['first visit to the exercise screen ready', 'first', 'ms'],
  ['the same with the CPU throttled 4x', 'first4', 'ms'],
  ['offline reload, 4x, ready', 'offline4', 'ms'],
  ['CPU over 10 s at rest on page 135, music on, every Chromium process', 'rest', 's'],
  ['CPU of a drag, glide, submit and 2 s of popup, every process', 'drag', 's'],
  ['memory (Pss) of the tab\'s renderer process', 'pss', 'MiB'],
  ['bytes of a first visit, compressed (offline copy included)', 'bytes', 'KiB'],
  ['4 Mbit/s and 4x CPU: bytes before the first paint', 'slowBytesBeforePaint', 'KiB'],
  ['4 Mbit/s and 4x CPU: first paint', 'slowPaint', 'ms'],
  ['4 Mbit/s and 4x CPU: interactive', 'slowInteractive', 'ms'],
  ['offline reload, 4x: first paint', 'offlinePaint4', 'ms'],
  ['offline reload, 4x: interactive', 'offlineInteractive4', 'ms'],
];

function shown(v, unit) {
  if (unit === 'ms') return v.toFixed(0) + ' ms';
  if (unit === 's') return v.toFixed(2) + ' s';
  if (unit === 'MiB') return (v / KIB / KIB).toFixed(0) + ' MiB';
  return (v / KIB).toFixed(0) + ' KiB';
}

b.run('web bench', async () => {
  const builds = [['this build', b.webDir()]];
  if (arg('--before')) builds.unshift(['before', path.resolve(arg('--before'))]);
  // The same build with its semantics layer off, as the column before (what the layer costs).
  if (process.argv.includes('--layer-off')) builds.unshift(['layer off', b.webDir(), true]);
  for (const [, dir] of builds) {
    if (!fs.existsSync(path.join(dir, 'sw.js'))) throw new Error(`no browser build in ${dir}`);
  }
  const figures = builds.map(() => []);
  for (let i = 0; i < runs; i++) {
    for (let k = 0; k < builds.length; k++) {
      const f = await visit(builds[k][1], builds[k][2]);
      figures[k].push(f);
      console.error(`run ${i + 1}/${runs}, ${builds[k][0]}: ${JSON.stringify(f)}`);
    }
  }
  const lines = [];
  lines.push(`Medians of ${runs} visits, each in a fresh profile; phone emulation (360x800, ratio 3, touch).`);
  lines.push('Ready: the preloader finished (home page), page 135 given at once, until the frame after which');
  lines.push('every picture of the exercise screen is decoded and drawn. Interactive: the app\'s first frame.');
  lines.push('');
  lines.push('| figure | ' + builds.map(([name]) => name).join(' | ') + (builds.length > 1 ? ' | ratio |' : ''));
  lines.push('|---|' + builds.map(() => '---|').join('') + (builds.length > 1 ? '---|' : ''));
  for (const [label, key, unit] of ROWS) {
    const values = figures.map((fs) => median(fs.map((f) => f[key])));
    const spread = figures.map((fs) => fs.map((f) => f[key]));
    const cells = values.map((v, k) => `${shown(v, unit)} (${spread[k].map((x) => shown(x, unit).split(' ')[0]).join(', ')})`);
    const ratio = builds.length > 1 && values[0] > 0 ? ` | ${(values[1] / values[0]).toFixed(2)} |` : '';
    lines.push(`| ${label} | ${cells.join(' | ')}${ratio}`);
  }
  console.log(lines.join('\n'));
});
