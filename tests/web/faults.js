#!/usr/bin/env node
// Faults in the browser. A script that leaves the start page before its first tick (page 101, then
// tick: the preloader's bar is gone) is handled by the app, which goes on, scripted or on a page
// left to its own clock, whose frames keep coming. A fault that escapes the module in a
// frame (made here by the test: the module's frame entry throws once) is reported as the app's
// error and ends the app cleanly: the page is marked ended, nothing is uncaught, and no call reaches
// the module after it.
'use strict';

const b = require('./browser');

b.run('web faults', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const scripted = await browser.newPage();
    const logs = [];
    scripted.on('console', (m) => logs.push(m.text()));
    await b.openApp(scripted, server.url + '?scripted');
    const r = await scripted.evaluate(() => morurTest.runScript('page 101\ntick\ntick 5\nprint page\n'));
    if (r.status !== 0 || r.output.trim() !== 'page 101') throw new Error(`page 101 before the first tick: status ${r.status}:\n${r.output}`);
    if (!logs.some((l) => l.includes('stopped the preloader'))) throw new Error('the preloader did not say it stopped:\n' + logs.join('\n'));
    const after = await scripted.evaluate(() => morurTest.runScript('page 152\ntick 3\nprint page\n'));
    if (after.output.trim() !== 'page 152') throw new Error('the app did not go on: ' + after.output);

    // The same before the first animation frame of a page left to its own clock: the loop goes on.
    const early = await browser.newPage();
    await early.evaluateOnNewDocument(() => {
      const attach = morurTestDriver.attach;
      morurTestDriver.attach = (app) => {
        attach(app);
        const started = app.instance.morur.started;
        app.instance.morur.started = (...a) => {
          started(...a);
          window.earlyScript = morurTest.runScript('page 101\n');
        };
      };
    });
    const earlyErrors = [];
    early.on('console', (m) => m.type() === 'error' && earlyErrors.push(m.text()));
    await b.openApp(early, server.url);
    const frames = await early.evaluate(async () => {
      const m = morurTest.instance;
      const advance = m._morur_advance;
      let calls = 0;
      m._morur_advance = (...a) => (calls++, advance(...a));
      await new Promise((r) => setTimeout(r, 500));
      return calls;
    });
    const earlyScript = await early.evaluate(() => window.earlyScript);
    if (earlyScript.status !== 0) throw new Error('page 101 at the start failed: ' + earlyScript.output);
    await b.waitFor(early, 'print page', 'page 101');
    if (!(frames > 5) || (await early.evaluate(() => document.body.classList.contains('ended'))))
      throw new Error(`the loop stopped after page 101 at the start (${frames} frames in 500 ms)`);
    if (earlyErrors.length) throw new Error('errors: ' + earlyErrors.join('\n'));

    const page = await browser.newPage();
    const errors = [];
    const uncaught = [];
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    page.on('pageerror', (e) => uncaught.push(e.message));
    await b.openApp(page, server.url);
    await b.waitFor(page, 'print page', 'page 152');
    const calls = await page.evaluate(async () => {
      const m = morurTest.instance;
      const advance = m._morur_advance;
      let thrown = false;
      let afterwards = 0;
      m._morur_advance = (...a) => {
        if (thrown) afterwards++;
        if (thrown) return advance(...a);
        thrown = true;
        throw new Error('a fault in one frame');
      };
      while (!document.body.classList.contains('ended')) await new Promise((r) => setTimeout(r, 20));
      await new Promise((r) => setTimeout(r, 300));
      return afterwards;
    });
    if (calls !== 0) throw new Error(`${calls} frames reached the module after it failed`);
    if (!errors.some((e) => e.includes('morur: the app failed') && e.includes('a fault in one frame'))) throw new Error('the fault was not reported: ' + errors.join('\n'));
    if (uncaught.length) throw new Error('uncaught: ' + uncaught.join('; '));
    console.log(`web faults: page 101 before the first tick is handled and the app goes on (${frames} frames in 500 ms after it); a fault escaping a frame is reported and ends the app`);
  } finally {
    await browser.close();
    await server.close();
  }
});
