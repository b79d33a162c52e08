#!/usr/bin/env node
// Formulas the right way round: page 147's «۱۱ − ۳ = ۸» and page 151's card «۲ × π × r», each
// wrapped in direction isolates by the content, are drawn by the browser's painter as the app
// draws them, and compared with the native layout's runs (morur_text_lines: pango's runs of each
// line, left to right, with their places). The formula's runs are drawn one by one where the native
// layout puts them, without any direction control, so their order is the native one in every
// engine; over the formula's stretch of its line the painter's drawing must match it (their ink
// correlates), clearly better than the formula read backwards. Only the
// canvas API is used, so the test means the same in every engine.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const b = require('./browser');

const FORMULAS = [
  { page: 147, text: '\u06f1\u06f1\u00a0\u2212\u00a0\u06f3\u00a0=\u00a0\u06f8' },
  { page: 151, text: '\u06f2 \u00d7 \u03c0 \u00d7 r' },
];
// Each run must be found within this many units of its native place (the browser may set a line a
// few units across from the native place, web/text-lines), its ink matching at least this well.
const ACROSS = 10;
const MATCH = 0.8;

function option(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : null;
}

const CONTROLS = /[\u2066-\u2069\u202a-\u202e\u200e\u200f]/g;
const bare = (t) => t.replace(CONTROLS, '').replace(/\s+/g, ' ').trim();

// The formula in the native layout: its line and the runs it is set in (consecutive, left to right).
function formulaRuns(lines, formula) {
  const want = bare(formula);
  for (const line of lines) {
    for (let from = 0; from < line.runs.length; from++) {
      let text = '';
      for (let to = from; to < line.runs.length; to++) {
        text += line.runs[to].text;
        const got = bare(text);
        if (got === want) return { baseline: line.baseline, runs: line.runs.slice(from, to + 1).filter((r) => bare(r.text)) };
        if (!want.startsWith(got)) break;
      }
    }
  }
  return null;
}

// Runs in the page. Finds each of the formula's native runs in the painter's raster of the text:
// the run is drawn alone (no direction control, so the same in every engine) where the native
// layout puts it, and moved across the formula's stretch of its line to where its ink matches the
// painter's best. Gives, per run, how far from its native place it was found (in units) and how
// well it matched there; `backwards` draws, instead of the painter, the formula read backwards
// (the check must find that out).
function locateRuns(json, formula, backwards) {
  const painter = morurTest.painter;
  const g = JSON.parse(json);
  const [id, ox, oy, w, h, state] = painter.rasterize(json, 1, -1);
  if (state !== 1) return { error: 'the painter drew nothing (state ' + state + ')' };
  const font = painter.textLayout(g).font;
  const controls = /[\u2066-\u2069\u202a-\u202e\u200e\u200f]/g;
  const canvas = (paint) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, -ox, -oy);
    ctx.font = font;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    paint(ctx);
    return c;
  };
  const left = Math.min(...formula.runs.map((r) => r.x));
  let drawn = painter.rasters.get(id).canvas;
  painter.drop(id);
  if (backwards) {
    drawn = canvas((ctx) => {
      ctx.direction = 'ltr';
      const text = formula.runs.map((r) => r.text.replace(controls, '')).join('');
      ctx.fillText([...text].reverse().join(''), left, formula.baseline);
    });
  }
  // The formula's line, in the raster's pixels.
  const y0 = Math.max(0, Math.floor(formula.baseline - g.size - oy));
  const y1 = Math.min(h, Math.ceil(formula.baseline + g.size / 2 - oy));
  const alpha = (c) => {
    const data = c.getContext('2d').getImageData(0, 0, w, h).data;
    const out = new Float64Array(w * h);
    for (let i = 0; i < out.length; i++) out[i] = data[i * 4 + 3];
    return out;
  };
  const mine = alpha(drawn);
  const reach = Math.ceil(Math.max(...formula.runs.map((r) => r.x + r.width)) - left + g.size);
  return {
    runs: formula.runs.map((run) => {
      const alone = alpha(
        canvas((ctx) => {
          ctx.direction = run.rtl ? 'rtl' : 'ltr';
          ctx.fillText(run.text.replace(controls, ''), run.x, formula.baseline);
        }),
      );
      // The run's own columns.
      let c0 = w;
      let c1 = -1;
      for (let y = y0; y < y1; y++) {
        for (let x = 0; x < w; x++) {
          if (alone[y * w + x] > 0) {
            c0 = Math.min(c0, x);
            c1 = Math.max(c1, x);
          }
        }
      }
      if (c1 < 0) return { moved: 0, match: 1 };
      let best = { moved: 0, match: -1 };
      for (let s = -reach; s <= reach; s++) {
        let ab = 0;
        let aa = 0;
        let bb = 0;
        for (let y = y0; y < y1; y++) {
          for (let x = c0; x <= c1; x++) {
            const a = alone[y * w + x];
            const xs = x + s;
            const b2 = xs >= 0 && xs < w ? mine[y * w + xs] : 0;
            ab += a * b2;
            aa += a * a;
            bb += b2 * b2;
          }
        }
        const match = aa > 0 && bb > 0 ? ab / Math.sqrt(aa * bb) : 0;
        if (match > best.match) best = { moved: s, match };
      }
      return best;
    }),
  };
}

b.run('web formulas', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 720, height: 1280 });
    await b.openApp(page, server.url + '?scripted');
    const found = [];
    for (const f of FORMULAS) {
      const r = await page.evaluate((n) => morurTest.runScript(`page ${n}\ntick 30\n`), f.page);
      if (r.status !== 0) throw new Error(`page ${f.page}: ${r.output}`);
      // The text that is the formula (a card), else one that holds it (a lesson's side).
      const json = await page.evaluate((t) => {
        const texts = morurTest.texts().filter((j) => JSON.parse(j).text.includes(t));
        return texts.find((j) => JSON.parse(j).text.replace(/[\u2066-\u2069]/g, '') === t) || texts[0];
      }, f.text);
      if (!json) throw new Error(`page ${f.page} showed no text holding «${f.text}»`);
      found.push({ ...f, json });
    }
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morur-formulas-'));
    const file = path.join(dir, 'texts.json');
    fs.writeFileSync(file, JSON.stringify(found.map((f) => JSON.parse(f.json))));
    const native = JSON.parse(execFileSync(option('--lines'), [file], { encoding: 'utf8' }));
    fs.rmSync(dir, { recursive: true, force: true });
    const faults = [];
    const said = [];
    for (let i = 0; i < found.length; i++) {
      const f = found[i];
      const formula = formulaRuns(native[i], f.text);
      if (!formula) {
        faults.push(`page ${f.page}: the native layout has no line with «${f.text}»`);
        continue;
      }
      const runs = formula.runs.map((r) => `${r.rtl ? 'rtl' : 'ltr'} «${bare(r.text)}» at ${r.x.toFixed(1)}`);
      const check = async (backwards) => {
        const c = await page.evaluate(locateRuns, f.json, formula, backwards);
        if (c.error) return c.error;
        const off = c.runs.map((r, k) => (Math.abs(r.moved) > ACROSS || r.match < MATCH ? `«${bare(formula.runs[k].text)}» found ${r.moved} units off (match ${r.match.toFixed(2)})` : null));
        return off.filter((x) => x).join(', ') || null;
      };
      const wrong = await check(false);
      if (wrong) faults.push(`page ${f.page} «${f.text}» is not drawn as natively: ${wrong}`);
      // The check itself: the formula read backwards must not pass it.
      if (!(await check(true))) faults.push(`page ${f.page}: the formula read backwards passes the check`);
      said.push(`page ${f.page} «${f.text}» (${runs.join(', ')})`);
    }
    if (faults.length) throw new Error(faults.join('\n') + '\n' + said.join('\n'));
    console.log('web formulas: drawn as the native runs, in their order: ' + said.join('; '));
  } finally {
    await browser.close();
    await server.close();
  }
});
