#!/usr/bin/env node
// Offline: the first visit fills the service worker's cache; with the network taken away (and the
// server stopped) a reload shows the home page, and an exercise works by touch.
'use strict';

const b = require('./browser');

b.run('web offline', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    await b.openApp(page, server.url);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      // The worker has cached every file once it is active; it takes the page over at once.
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
    });
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('morur-')));
      return (await cache.keys()).length;
    });
    await server.close();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.body.classList.contains('ready'), { timeout: 30000 });
    await b.waitFor(page, 'print page', 'page 152');
    await page.evaluate((n) => morurTest.runScript(`page ${n}\n`), b.EXERCISE_PAGE);
    await b.waitFor(page, 'print page', `page ${b.EXERCISE_PAGE}`);
    await b.solveExercise(page);
    console.log(`web offline: ${cached} files cached on the first visit; offline reload showed the home page; exercise solved`);
  } finally {
    await browser.close();
  }
});
