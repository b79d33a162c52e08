#!/usr/bin/env node
// The browser's Back and the page's visibility reach the app as its Back key and as deactivation
// and activation. Told it runs on ARM (?arch=ARM), the app ends on either, as it does on an ARM
// device, and it asks for a screen wake lock from its launch; as itself (wasm32) it keeps running
// through both.
'use strict';

const b = require('./browser');

// Makes the page report itself hidden (or visible) and fires the change, as a phone does when the
// app goes to the background.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const ended = (page) => page.evaluate(() => document.body.classList.contains('ended'));

b.run('web lifecycle', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    await page.evaluateOnNewDocument(() => {
      window.wakeLocks = 0;
      if (navigator.wakeLock) {
        // On the prototype: WebKit keeps no method set on the object itself.
        const proto = Object.getPrototypeOf(navigator.wakeLock);
        const request = proto.request;
        proto.request = function (t) {
          window.wakeLocks++;
          return request.call(this, t);
        };
      }
    });

    await b.openApp(page, server.url + '?arch=ARM');
    await b.waitFor(page, 'print page', 'page 152');
    // On ARM the app asks to keep the screen awake from its launch (where the engine has the API and
    // shows the page: WebKit's browser under a virtual display reports it hidden).
    const wakeLock = await page.evaluate(() => 'wakeLock' in navigator && document.visibilityState === 'visible');
    if (wakeLock && !((await page.evaluate(() => window.wakeLocks)) > 0)) throw new Error('no screen wake lock was asked for');
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => document.body.classList.contains('ended'), { timeout: 5000 });

    await b.openApp(page, server.url + '?arch=ARM');
    await b.waitFor(page, 'print page', 'page 152');
    await setHidden(page, true);
    if (!(await ended(page))) throw new Error('ARM: hiding the page did not end the app');

    // As itself the browser's Back goes back a screen (history.js) and hiding the page does nothing.
    await b.openApp(page, server.url);
    await b.waitFor(page, 'print page', 'page 152');
    await b.tap(page, 'menu.playb');
    await b.waitFor(page, 'print frame menu', 'frame menu 2');
    await page.evaluate(() => history.back());
    await b.waitFor(page, 'print frame menu', 'frame menu 1');
    await setHidden(page, true);
    await setHidden(page, false);
    await b.tap(page, 'menu.playb');
    await b.waitFor(page, 'print frame menu', 'frame menu 2');
    if (await ended(page)) throw new Error('wasm32: Back or hiding ended the app');
    const depth = await page.evaluate(() => history.state && history.state.morur);
    if (depth !== 1) throw new Error('the chooser is not the history entry one step above the title: ' + depth);
    const lock = wakeLock ? 'holds a wake lock' : `asks for no wake lock (in ${b.ENGINE} here the page is not visible or has no Screen Wake Lock API)`;
    console.log(`web lifecycle (${b.ENGINE}): told ARM the app ${lock} and Back or hiding ends it; as wasm32 it runs on`);
  } finally {
    await browser.close();
    await server.close();
  }
});
