#!/usr/bin/env node
// The gallery in the browser beside the native one: scripts/gallery writes the native screenshots
// and its scenario; the same scenario runs in headless Chromium at 720x1280 (one device pixel per
// stage unit) on the browser build, and each screen is compared with the native one by
// morur_png_compare under the tolerance below. Writes OUT/index.html with the two side by side.
//   gallery.js --native BUILD --web BUILD_WEB --out DIR [--check]
// With --check (the test), a screen over the tolerance fails the run.
//
// Tolerance: the golden images' rule for a pixel (it differs when a channel is more than 32 levels
// off and no pixel within one pixel of it in the other image is that close), but a screen may differ
// in up to 1% of its pixels instead of 0.3%: another engine shapes the text, and glyphs of a line
// stand up to a pixel or two from the native ones (the lines themselves break at the same places).
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const { launch, serve, openApp, run } = require('./browser');

const CHANNEL = 32;
const SHIFT = 1;
const SHARE = 0.01;

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
}

const root = path.resolve(__dirname, '../..');
const nativeBuild = path.resolve(option('--native', path.join(root, 'build')));
const webBuild = path.resolve(option('--web', path.join(root, 'build-web')));
const out = path.resolve(option('--out', path.join(nativeBuild, 'web-gallery')));
const check = process.argv.includes('--check');

run('web gallery', async () => {
  const nativeDir = path.join(out, 'native');
  const webDir = path.join(out, 'web');
  fs.mkdirSync(webDir, { recursive: true });
  execFileSync(path.join(root, 'scripts/gallery'), [nativeBuild, path.join(root, 'content'), nativeDir], { stdio: 'inherit' });
  const script = fs.readFileSync(path.join(nativeDir, 'gallery.script'), 'utf8');

  const server = await serve(webBuild);
  const browser = await launch();
  let result;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 720, height: 1280, deviceScaleFactor: 1 });
    await openApp(page, server.url + '?scripted');
    // The browser decodes pictures asynchronously: all of them first, so every screen shows them.
    await page.evaluate(() => morurTest.preload());
    result = await page.evaluate((s) => morurTest.runScript(s), script);
  } finally {
    await browser.close();
    await server.close();
  }
  if (result.status !== 0) throw new Error('the gallery scenario failed in the browser:\n' + result.output);

  const compare = path.join(nativeBuild, 'tests/window/morur_png_compare');
  const rows = [];
  let worst = { share: 0, file: '' };
  let failed = 0;
  for (const [file, url] of Object.entries(result.screenshots)) {
    const name = path.basename(file);
    const shot = path.join(webDir, name);
    fs.writeFileSync(shot, Buffer.from(url.split(',')[1], 'base64'));
    const r = spawnSync(compare, [path.join(nativeDir, name), shot, String(CHANNEL), String(SHARE), String(SHIFT)], { encoding: 'utf8' });
    const said = (r.stdout || r.stderr || '').trim();
    const share = Number((/([0-9.e+-]+)% of pixels/.exec(said) || [0, 100])[1]) / 100;
    if (share >= worst.share) worst = { share, file: name };
    if (r.status !== 0) {
      failed++;
      console.log(`${name}: ${said}`);
    }
    rows.push({ name, share, said });
  }
  fs.writeFileSync(
    path.join(out, 'index.html'),
    '<!doctype html><meta charset=utf-8><title>morur: native and browser</title>\n' +
      '<style>body{font-family:sans-serif;background:#F1F5F9}figure{display:inline-block;margin:8px}' +
      'img{width:270px;border:1px solid #CBD5E1;margin-right:4px}figcaption{font-size:13px}</style>\n' +
      `<p>Left: native; right: browser. Tolerance: channel ${CHANNEL}, shift ${SHIFT} px, at most ${SHARE * 100}% of pixels.</p>\n` +
      rows
        .map((r) => `<figure><img src="native/${r.name}" loading=lazy><img src="web/${r.name}" loading=lazy><figcaption>${r.name}: ${r.said}</figcaption></figure>`)
        .join('\n'),
  );
  console.log(`web gallery: ${rows.length} screens, worst ${worst.file} with ${(worst.share * 100).toFixed(2)}% of pixels different; side by side in ${out}/index.html`);
  if (check && failed) throw new Error(`${failed} screens differ from the native ones beyond the tolerance`);
  if (rows.length === 0) throw new Error('no screenshots came back');
});
