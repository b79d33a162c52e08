#!/usr/bin/env node
// The browser's text layout against the native one over the whole content: every page, the home
// menu's screens and carousel stops, and the popups and overlays of the pages are shown in the
// browser; every text graphic it is given is laid out by the page's text layout and, through
// morur_text_lines, by the native rasteriser. Each text must break into the same lines, and each line
// must stand at the same height (baselines within half a stage unit) and nearly the same place
// across: within ten units, since the native engine gives some spaces beside arrows and mathematical
// signs the sign face's wider space (about 1.6 units each at size 28) where the browser does not,
// which moves an aligned line with several of them by a few units (the breaks are the same).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const b = require('./browser');

const BASELINE = 0.5;
const ACROSS = 10;

function option(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : null;
}

b.run('web text lines', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  let texts;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 720, height: 1280 });
    await b.openApp(page, server.url + '?scripted');
    const run = (lines) => page.evaluate((l) => morurTest.runScript(l), lines);
    const has = async (p) => (await run(`print exists ${p}\n`)).output.trim().endsWith('yes');
    await run('tick\n');
    for (let n = 1; n <= 151; n++) {
      await run(`page ${n}\ntick 2\n`);
      for (const [clip, frames] of [['gavab', [2, 3]], ['tark', [2]], ['menoo', [3]], ['help', [3]]]) {
        if (!(await has(clip))) continue;
        for (const f of frames) await run(`stopat ${clip} ${f}\ntick\n`);
        await run(`stopat ${clip} 1\ntick\n`);
      }
    }
    await run('page 152\ntick 2\n');
    for (let f = 1; f <= 34; f++) await run(`stopat menu ${f}\ntick\n`);
    await run('stopat menu 2\ntick\n');
    for (let s = 1; s <= 90; s += s === 1 ? 4 : 5) await run(`stopat menu.entekhabedars ${s}\ntick\n`);
    texts = await page.evaluate(() =>
      morurTest.texts().map((json) => {
        const g = JSON.parse(json);
        const l = morurTest.painter.textLayout(g);
        return { g, lines: l.lines.map((x) => ({ text: x.text, x: x.x, baseline: x.baseline })) };
      }),
    );
  } finally {
    await browser.close();
    await server.close();
  }
  texts = texts.filter((t) => t.g.text && t.g.size > 0);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'morur-texts-')), 'texts.json');
  fs.writeFileSync(file, JSON.stringify(texts.map((t) => t.g)));
  const native = JSON.parse(execFileSync(option('--lines'), [file], { encoding: 'utf8', maxBuffer: 1 << 28 }));
  fs.rmSync(path.dirname(file), { recursive: true, force: true });

  const faults = [];
  let lines = 0;
  texts.forEach((t, i) => {
    const mine = t.lines;
    const theirs = native[i];
    const name = JSON.stringify(t.g.text.slice(0, 50));
    if (mine.map((l) => l.text).join('\n') !== theirs.map((l) => l.text).join('\n')) {
      faults.push(`${name} (size ${t.g.size}, width ${t.g.box[2]}) breaks differently:\n  browser: ${JSON.stringify(mine.map((l) => l.text))}\n  native:  ${JSON.stringify(theirs.map((l) => l.text))}`);
      return;
    }
    mine.forEach((l, k) => {
      lines++;
      const dy = l.baseline - theirs[k].baseline;
      const dx = l.x - theirs[k].x;
      if (Math.abs(dy) > BASELINE || Math.abs(dx) > ACROSS)
        faults.push(`${name} line ${k + 1} ${JSON.stringify(l.text)} stands ${dx.toFixed(2)} across and ${dy.toFixed(2)} down from the native one`);
    });
  });
  if (faults.length) throw new Error(`${faults.length} of ${texts.length} texts differ:\n` + faults.join('\n'));
  console.log(`web text lines: ${texts.length} texts of the content, ${lines} lines, all break and stand as natively`);
});
