#!/usr/bin/env node
// A pupil's road on a phone, by touch only (360x800 at pixel ratio 3, touch emulation): the home
// page, the subject chooser, farsi's lesson list, a lesson with an exercise, every card dragged onto
// its slot, submit, the solved popup, and its next button to the next lesson.
'use strict';

const b = require('./browser');

b.run('web road', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await b.openApp(page, server.url);
    await b.waitFor(page, 'print page', 'page 152');
    await b.tap(page, 'menu.playb');
    await b.waitFor(page, 'print frame menu', 'frame menu 2');
    await b.tap(page, 'menu.entekhabedars.farsi');
    await b.waitFor(page, 'print exists menu.bfarsi3', 'exists menu.bfarsi3 yes');
    await b.tap(page, 'menu.bfarsi3');
    await b.waitFor(page, 'print page', `page ${b.EXERCISE_PAGE}`);
    await b.solveExercise(page);
    const kinds = await page.evaluate(() => [...window.pointerKinds]);
    if (kinds.join() !== b.POINTER) throw new Error('pointers seen: ' + kinds.join());
    const scroll = await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]);
    if (scroll.join() !== '0,0,1') throw new Error('the page scrolled or zoomed: ' + scroll.join());
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    const by = b.can.touch ? 'by touch' : `by mouse (touch: ${b.noTouch})`;
    console.log(`web road (${b.ENGINE}): home, chooser, farsi, lesson 100, six cards ${by}, solved, next to 101`);
  } finally {
    await browser.close();
    await server.close();
  }
});
