#!/usr/bin/env node
// A page at rest asks the browser for nothing: on the exercise page 135 with the sound switched off
// (the equalizer and the music stopped), once it has settled, the page requests no animation frame
// for a second; switched on again, the equalizer's steps bring frames back. Counted, not timed.
'use strict';

const b = require('./browser');

b.run('web rest', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    // Every animation frame the page asks for, counted from the page's start.
    await page.evaluateOnNewDocument(() => {
      window.framesAsked = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (fn) => {
        window.framesAsked++;
        return ask(fn);
      };
    });
    await b.openApp(page, server.url);
    await b.waitFor(page, 'print page', 'page 152');
    await b.query(page, 'page 135');
    await b.waitFor(page, 'print exists exercise.submit', 'exists exercise.submit yes');
    await b.tap(page, 'seda.seda1');
    await b.waitFor(page, 'print frame seda', 'frame seda 2');
    const sounds = await b.query(page, 'print sounds');
    if (sounds.includes('music:')) throw new Error('the music still plays with the sound off: ' + sounds);
    const askedWithin = async (ms) => {
      const from = await page.evaluate(() => window.framesAsked);
      await new Promise((r) => setTimeout(r, ms));
      return (await page.evaluate(() => window.framesAsked)) - from;
    };
    await askedWithin(1500); // the page's entrance and the click's changes settle
    const resting = await askedWithin(1000);
    if (resting !== 0) throw new Error(`${resting} animation frames asked for in a second at rest`);
    await b.tap(page, 'seda.seda2');
    await b.waitFor(page, 'print frame seda', 'frame seda 1');
    const playing = await askedWithin(1000);
    if (playing === 0) throw new Error('no frame asked for while the equalizer moves');
    console.log(`web rest: no frame asked for in a second at rest; ${playing} while the equalizer moves`);
  } finally {
    await browser.close();
    await server.close();
  }
});
