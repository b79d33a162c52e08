#!/usr/bin/env node
// Music plays exactly when the app says it plays: along a pupil's road (start, the chooser, a list,
// a lesson, the menu, home and another lesson, the sound switch off and on, Back), at every step the
// page's WebAudio player has the music sounding if and only if `print sounds` names it. Opening a
// lesson stops every sound for a moment; the music must come back in the browser as it does in the
// app.
'use strict';

const b = require('./browser');

async function agree(page, step) {
  const until = Date.now() + 5000;
  let app;
  let audible;
  while (Date.now() < until) {
    app = (await b.query(page, 'print sounds')).includes('music:');
    audible = (await page.evaluate(() => morurTest.audio.audibleMusic().length)) > 0;
    if (app === audible) return app;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${step}: the app says music ${app ? 'plays' : 'is silent'}, WebAudio ${audible ? 'plays it' : 'is silent'}`);
}

b.run('web music', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    await b.openApp(page, server.url);
    await b.waitFor(page, 'print page', 'page 152');
    const steps = [
      ['start', () => b.tap(page, 'menu.playb'), 'print frame menu', 'frame menu 2'],
      ['the chooser', () => b.tap(page, 'menu.entekhabedars.farsi'), 'print frame menu', 'frame menu 3'],
      ['a list', () => b.tap(page, 'menu.bfarsi3'), 'print page', 'page 100'],
      ['a lesson', () => b.tap(page, 'home'), 'print frame menoo', 'frame menoo 3'],
      ['the menu', () => b.tap(page, 'menoo.khane'), 'print page', 'page 152'],
      ['home', () => b.tap(page, 'menu.playb'), 'print frame menu', 'frame menu 2'],
      ['the chooser again', () => b.tap(page, 'menu.entekhabedars.farsi'), 'print frame menu', 'frame menu 3'],
      ['the list again', () => b.tap(page, 'menu.bfarsi2'), 'print page', 'page 99'],
      ['another lesson', () => b.tap(page, 'seda.seda1'), 'print var soundstatus', 'var soundstatus off'],
      ['the switch off', () => b.tap(page, 'seda.seda2'), 'print var soundstatus', 'var soundstatus on'],
      ['the switch on', () => page.evaluate(() => history.back()), 'print frame tark', 'frame tark 2'],
      ['Back', () => b.tap(page, 'tark.bale'), 'print screen', 'screen subject-farsi 2'],
    ];
    const heard = [await agree(page, 'the title screen')];
    for (const [after, act, line, want] of steps) {
      await agree(page, after);
      await act();
      await b.waitFor(page, line, want);
      heard.push(await agree(page, 'after ' + after));
    }
    if (!heard[0] || !heard[heard.length - 1]) throw new Error('the music did not play: ' + heard);
    if (!heard.includes(false)) throw new Error('the switch never silenced the music: ' + heard);
    console.log('web music: WebAudio plays the music exactly when the app says, over ' + heard.length + ' steps');
  } finally {
    await browser.close();
    await server.close();
  }
});
