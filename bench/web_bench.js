#!/usr/bin/env node
// The browser build's figures (make bench-web; docs/performance.md, "In the browser"):
//  - transfer size of every file the page loads, by kind, raw and gzipped (gzip -9);
//  - first visit to interactive and offline reload to interactive, in phone emulation (360x800,
//    pixel ratio 3, touch) with the CPU throttled 4x: from the navigation's start to the app's first
//    frame painted (the page takes input from then on);
//  - a card dragged by touch on lesson 100 at 4x: the main thread's work per frame (pointer events,
//    the app's tick and the paint, measured in the page), frames that missed 16 ms, and the CPU
//    share of the drag: the app's work, and every main-thread task (DevTools task duration) over
//    wall time;
//  - the tab's memory after the drag: the JavaScript heap, the module's memory, the renderer
//    process's resident memory;
//  - the home page left alone for 10 s with the music on, not throttled: the CPU of the app's work,
//    of the page's main thread, and of every process of this Chromium (all threads, from /proc).
//   web_bench.js [--web BUILD_WEB] [--runs N]     (MORUR_BENCH_FRAMES=1: the drag's frames over 6 ms)
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execSync } = require('child_process');
const b = require('../tests/web/browser');

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 3;
const median = (xs) => [...xs].sort((p, q) => p - q)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + ' KB';

function transfer(dir) {
  const kinds = { wasm: [], scripts: [], content: [], fonts: [], 'page, manifest, icons': [], 'sound fallbacks': [] };
  const walk = (d) =>
    fs.readdirSync(path.join(dir, d)).forEach((name) => {
      const rel = d ? d + '/' + name : name;
      if (fs.statSync(path.join(dir, rel)).isDirectory()) return walk(rel);
      if (rel.startsWith('morur-headless') || rel.startsWith('node-') || rel.endsWith('.txt')) return;
      let kind = null;
      if (rel.endsWith('.wasm')) kind = 'wasm';
      else if (rel.endsWith('.js')) kind = 'scripts';
      else if (rel.endsWith('.data')) kind = 'content';
      else if (rel.startsWith('fonts/')) kind = 'fonts';
      else if (rel.startsWith('fallback/')) kind = 'sound fallbacks';
      else if (/\.(html|webmanifest|png)$/.test(rel)) kind = 'page, manifest, icons';
      if (kind) kinds[kind].push(rel);
    });
  walk('');
  const rows = [];
  for (const [kind, files] of Object.entries(kinds)) {
    let raw = 0;
    let gz = 0;
    for (const f of files) {
      const data = fs.readFileSync(path.join(dir, f));
      raw += data.length;
      gz += zlib.gzipSync(data, { level: 9 }).length;
    }
    rows.push({ kind, files: files.length, raw, gz });
  }
  return rows;
}

async function throttled(browser) {
  const page = await b.phone(browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Performance.enable');
  return { page, cdp };
}

const toInteractive = (page) =>
  page.evaluate(() => new Promise((resolve) => {
    const check = () => (document.body.classList.contains('ready') ? resolve(performance.getEntriesByName('morur: interactive')[0].startTime) : setTimeout(check, 5));
    check();
  }));

// CPU seconds (user and system, all threads) of every process of the Chromium the bench started.
const TICK = Number(execSync('getconf CLK_TCK').toString()) || 100;
function chromiumCpu() {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('morur-chromium-')) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // The process ended meanwhile.
    }
  }
  return ticks / TICK;
}

function rendererRss() {
  let best = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes('chromium') || !cmd.includes('--type=renderer') || !cmd.includes('morur-chromium-')) continue;
      const rss = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (rss) best = Math.max(best, Number(rss[1]) * 1024);
    } catch {
      // The process ended meanwhile.
    }
  }
  return best;
}

b.run('web bench', async () => {
  const dir = b.webDir();
  const sizes = transfer(dir);
  const first = [];
  const offline = [];
  let drag;
  let idle;
  for (let i = 0; i < runs; i++) {
    const server = await b.serve(dir);
    const browser = await b.launch();
    try {
      const { page, cdp } = await throttled(browser);
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      first.push(await toInteractive(page));
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
      });
      await server.close();
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'domcontentloaded' });
      offline.push(await toInteractive(page));
      if (i === runs - 1) {
        drag = await measureDrag(page, cdp);
        idle = await measureIdle(page, cdp);
      }
    } finally {
      await browser.close();
    }
  }
  const lines = [];
  lines.push('transfer size (raw / gzip -9):');
  let before = 0;
  for (const r of sizes) {
    lines.push(`  ${r.kind.padEnd(24)} ${String(r.files).padStart(2)} files  ${kb(r.raw).padStart(8)} / ${kb(r.gz).padStart(7)}`);
    if (r.kind !== 'fonts' && r.kind !== 'sound fallbacks') before += r.gz;
  }
  lines.push(`  all before fonts (gzipped, without the sound fallbacks): ${kb(before)}`);
  lines.push(`first visit to interactive, 4x CPU: median ${median(first).toFixed(0)} ms of ${first.map((x) => x.toFixed(0)).join(', ')}`);
  lines.push(`offline reload to interactive, 4x CPU: median ${median(offline).toFixed(0)} ms of ${offline.map((x) => x.toFixed(0)).join(', ')}`);
  lines.push(`drag at 4x CPU: ${drag.frames} frames, work per frame median ${drag.median.toFixed(2)} ms, worst ${drag.worst.toFixed(2)} ms, ${drag.over} over 16 ms; CPU: the app ${drag.appCpu.toFixed(0)}%, the page's main thread (the test driver's calls included) ${drag.cpu.toFixed(0)}% of the drag's wall time`);
  lines.push(`drag, every process of the browser: ${drag.allCpu.toFixed(2)} s of CPU over ${drag.wall.toFixed(2)} s`);
  lines.push(`home page idle 10 s, music on, not throttled: CPU the app ${idle.app.toFixed(2)} s, the page's main thread ${idle.main.toFixed(2)} s, every process of the browser ${idle.all.toFixed(2)} s`);
  lines.push(`memory after the drag: JS heap ${kb(drag.heap)}, module memory ${kb(drag.wasm)}, renderer resident ${kb(drag.rss)}`);
  console.log(lines.join('\n'));
});

// One card dragged across the exercise by touch, one move per frame; the page measures the work
// each animation frame does for the app.
async function measureDrag(page, cdp) {
  await page.evaluate((n) => morurTest.runScript(`page ${n}\n`), b.EXERCISE_PAGE);
  await b.waitFor(page, 'print exists exercise.submit', 'exists exercise.submit yes');
  await new Promise((r) => setTimeout(r, 1500)); // the page's entrance settles
  await page.evaluate(() => {
    window.frameWork = [];
    let current = 0;
    const wrap = (name) => {
      const f = morurTest.instance[name];
      morurTest.instance[name] = (...a) => {
        const t = performance.now();
        const r = f(...a);
        current += performance.now() - t;
        return r;
      };
    };
    wrap('_morur_pointer');
    wrap('_morur_advance');
    const tick = () => {
      if (current > 0) window.frameWork.push(current);
      current = 0;
      if (!window.stopFrames) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const from = await page.evaluate(() => morurTest.centreOf('exercise.dovom1'));
  const to = await page.evaluate(() => morurTest.centreOf('exercise.davazdahom1_target'));
  const before = await cdp.send('Performance.getMetrics');
  const cpu0 = chromiumCpu();
  const t0 = Date.now();
  await page.touchscreen.touchStart(from[0], from[1]);
  const steps = 60;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
  await page.touchscreen.touchEnd();
  const wall = (Date.now() - t0) / 1000;
  const allCpu = chromiumCpu() - cpu0;
  const after = await cdp.send('Performance.getMetrics');
  const metric = (m, name) => m.metrics.find((x) => x.name === name).value;
  const work = await page.evaluate(() => {
    window.stopFrames = true;
    return window.frameWork;
  });
  const mem = await page.evaluate(() => ({ wasm: morurTest.instance.HEAP8.length }));
  if (process.env.MORUR_BENCH_FRAMES) console.log(work.map((w, i) => i + ':' + w.toFixed(1)).filter((x) => Number(x.split(':')[1]) > 6).join(' '));
  return {
    frames: work.length,
    median: median(work),
    worst: Math.max(...work),
    over: work.filter((w) => w > 16).length,
    cpu: ((metric(after, 'TaskDuration') - metric(before, 'TaskDuration')) / wall) * 100,
    appCpu: (work.reduce((sum, w) => sum + w, 0) / 1000 / wall) * 100,
    allCpu,
    wall,
    heap: metric(after, 'JSHeapUsedSize'),
    wasm: mem.wasm,
    rss: rendererRss(),
  };
}

// The home page with the music on (the equalizer of the sound switch moving), nobody touching it,
// for 10 s without throttling: the app's work (its calls, measured in the page), the main thread's
// tasks, and the CPU of every process of the browser.
async function measureIdle(page, cdp) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.evaluate(() => morurTest.runScript('page 152\n'));
  await b.waitFor(page, 'print page', 'page 152');
  const music = await b.query(page, 'print sounds');
  if (!music.includes('music:')) throw new Error('no music on the home page: ' + music);
  await new Promise((r) => setTimeout(r, 2000)); // the page's entrance settles
  await page.evaluate(() => {
    window.appWork = 0;
    const f = morurTest.instance._morur_advance;
    morurTest.instance._morur_advance = (...a) => {
      const t = performance.now();
      const r = f(...a);
      window.appWork += performance.now() - t;
      return r;
    };
  });
  const metric = (m, name) => m.metrics.find((x) => x.name === name).value;
  const before = await cdp.send('Performance.getMetrics');
  const cpu0 = chromiumCpu();
  await new Promise((r) => setTimeout(r, 10000));
  const all = chromiumCpu() - cpu0;
  const after = await cdp.send('Performance.getMetrics');
  const app = (await page.evaluate(() => window.appWork)) / 1000;
  return { app, main: metric(after, 'TaskDuration') - metric(before, 'TaskDuration'), all };
}
