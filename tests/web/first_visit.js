#!/usr/bin/env node
// A first visit shows progress from its first bytes: the page's splash (logo, «مرور», a bar) is
// plain HTML and CSS within the page's first 14 KB, before any script; on a slow line (4 Mbit/s)
// its bar grows over at least three frames as the module and the content arrive, and the app's
// own start page takes over and finishes.
'use strict';

const fs = require('fs');
const path = require('path');
const b = require('./browser');

b.run('web first visit', async () => {
  const html = fs.readFileSync(path.join(b.webDir(), 'index.html'), 'utf8');
  const bytesBefore = (at) => Buffer.byteLength(html.slice(0, at));
  const splashEnd = html.indexOf('<div id="note">');
  const firstScript = html.indexOf('<script');
  if (html.indexOf('<div id="splash"') < 0 || splashEnd < 0) throw new Error('index.html has no splash');
  if (firstScript >= 0 && firstScript < splashEnd) throw new Error('a script comes before the splash');
  if (bytesBefore(splashEnd) > 14 * 1024) throw new Error(`the splash ends after ${bytesBefore(splashEnd)} bytes, not within 14 KB`);
  for (const part of ['<svg', '>مرور<', 'class="bar"']) {
    if (html.slice(0, splashEnd).indexOf(part) < 0) throw new Error(`the splash has no ${part}`);
  }

  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 40,
      downloadThroughput: 4e6 / 8,
      uploadThroughput: 4e6 / 8,
    });
    // The bar's width on every frame until the app is ready, as a share of its track's.
    await page.evaluateOnNewDocument(() => {
      window.barWidths = [];
      const look = () => {
        const bar = document.querySelector('#splash .bar');
        if (bar && document.body && !document.body.classList.contains('ready')) {
          window.barWidths.push(bar.getBoundingClientRect().width / bar.parentElement.getBoundingClientRect().width);
        }
        if (!document.body || !document.body.classList.contains('ready')) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await page.goto(server.url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    await page.waitForFunction(() => document.body.classList.contains('ready') || document.body.classList.contains('failed'), {
      timeout: 120000,
    });
    if (await page.evaluate(() => document.body.classList.contains('failed'))) throw new Error('the app did not start');
    const widths = await page.evaluate(() => window.barWidths);
    const steps = new Set(widths.filter((w) => w > 0 && w < 1)).size;
    if (steps < 3) throw new Error(`the bar stood at ${steps} widths between empty and full over ${widths.length} frames`);
    for (let i = 1; i < widths.length; i++) {
      if (widths[i] < widths[i - 1]) throw new Error(`the bar went back from ${widths[i - 1]} to ${widths[i]}`);
    }
    if (await page.evaluate(() => getComputedStyle(document.getElementById('splash')).display !== 'none')) {
      throw new Error('the splash still shows once the app runs');
    }
    await b.waitFor(page, 'print page', 'page 152', 30000);
    console.log(`web first visit: the bar grew through ${steps} widths over ${widths.length} frames; the app's start page finished`);
  } finally {
    await browser.close();
    await server.close();
  }
});
