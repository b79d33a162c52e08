#!/usr/bin/env node
// The app's screens are the browser's history: every step a pupil takes deeper is an entry, named in
// the URL's hash, and the browser's Back walks them back, closing what is open first; from the title
// screen it leaves the site, showing the address before it. A link with a hash (or a reload) comes
// back to its lesson once the preloader is done.
'use strict';

const b = require('./browser');

const where = (page) => page.evaluate(() => ({ hash: location.hash, depth: history.state && history.state.morur }));

async function expectEntry(page, hash, depth) {
  const until = Date.now() + 5000;
  let got;
  while (Date.now() < until) {
    got = await where(page);
    if (got.hash === hash && got.depth === depth) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`the history entry is ${JSON.stringify(got)}, not ${hash} at depth ${depth}`);
}

async function back(page) {
  await page.evaluate(() => history.back());
}

b.run('web history', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    const before = 'data:text/html,<title>before</title>the page before';
    await page.goto(before);
    await b.openApp(page, server.url);
    await b.waitFor(page, 'print page', 'page 152');
    await expectEntry(page, '', 0);
    await b.tap(page, 'menu.playb');
    await expectEntry(page, '#subjects', 1);
    await b.tap(page, 'menu.entekhabedars.farsi');
    await expectEntry(page, '#subject-farsi', 2);
    await b.tap(page, 'menu.bfarsi3');
    await b.waitFor(page, 'print page', 'page 100');
    await expectEntry(page, '#lesson-100', 3);
    await b.tap(page, 'home');
    await b.waitFor(page, 'print frame menoo', 'frame menoo 3');
    await expectEntry(page, '#lesson-100', 4);

    // Back closes the menu, then asks before leaving the lesson; yes leads to its list.
    await back(page);
    await b.waitFor(page, 'print frame menoo', 'frame menoo 1');
    await expectEntry(page, '#lesson-100', 3);
    await back(page);
    await b.waitFor(page, 'print frame tark', 'frame tark 2');
    await b.tap(page, 'tark.bale');
    await b.waitFor(page, 'print page', 'page 152');
    await b.waitFor(page, 'print screen', 'screen subject-farsi 2');
    await expectEntry(page, '#subject-farsi', 2);
    await back(page);
    await b.waitFor(page, 'print screen', 'screen subjects 1');
    await expectEntry(page, '#subjects', 1);
    await back(page);
    await b.waitFor(page, 'print screen', 'screen title 0');
    await expectEntry(page, '', 0);
    // From the title screen Back is the browser's own: the site is left.
    await back(page);
    await page.waitForFunction((u) => location.href === u, { timeout: 10000 }, before);

    // A teacher's link to one lesson: the preloader, then the lesson; Back walks up from it.
    const link = await b.phone(browser);
    await b.openApp(link, server.url + '#lesson-100');
    await b.waitFor(link, 'print page', 'page 100');
    await expectEntry(link, '#lesson-100', 3);
    await link.reload({ waitUntil: 'load' });
    await link.waitForFunction(() => document.body.classList.contains('ready'), { timeout: 60000 });
    await b.waitFor(link, 'print page', 'page 100');
    await expectEntry(link, '#lesson-100', 3);
    await back(link);
    await b.waitFor(link, 'print frame tark', 'frame tark 2');
    console.log('web history: each screen an entry named in the hash, Back walks them and leaves the site from the title, a link opens its lesson');
  } finally {
    await browser.close();
    await server.close();
  }
});
