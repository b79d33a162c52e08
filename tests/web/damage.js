#!/usr/bin/env node
// Damage-region painting in the browser: the canvas keeps the last frame and each frame draws again
// only where the app's damage tracker says. A recorded sequence on a phone (360x800 at pixel ratio
// 3, so stage units fall on fractions of canvas pixels) is played with the test driver's check on:
// after every frame painted with damage, the same frame is drawn whole into a second canvas and the
// two must be identical, pixel for pixel. The sequence: the home page with the music's equalizer and the idle mascot,
// the focus moving, a lesson whose mascot animation loads and plays, pictures that decode after
// their first frame, a card dragged (lifted over its shadow, the slot under it lit) and dropped, a
// card let go in the open that glides back, the last cards, submit and the popup opening.
'use strict';

const b = require('./browser');

b.run('web damage', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 800, deviceScaleFactor: 3 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await b.openApp(page, server.url + '?scripted');
    await page.evaluate(() => morurTest.compareFrames());
    const steps = [];
    const script = async (name, lines) => {
      const r = await page.evaluate((s) => morurTest.runScript(s), lines.join('\n') + '\n');
      if (r.status !== 0) throw new Error(`${name}: the script failed:\n${r.output}`);
      // Pictures decode meanwhile and ask for a frame of their own.
      await new Promise((resolve) => setTimeout(resolve, 150));
      const checks = await page.evaluate(() => morurTest.checks.splice(0));
      steps.push({ name, checks });
      return r.output;
    };
    const box = async (path) => (await script('box', [`print box ${path}`])).trim().split(' ').slice(2).map(Number);
    const centre = async (path) => {
      const [x, y, w, h] = await box(path);
      return [x + w / 2, y + h / 2];
    };

    await script('home, equalizer and mascot', ['page 152', 'tick 45']);
    await script('focus ring', ['key tab', 'tick 3', 'key tab', 'tick 3', 'key shift+tab', 'tick 3']);
    await script('lesson mascot animation', ['page 2', 'tick 2']);
    await script('lesson mascot plays', ['tick 40']);
    await script('exercise', ['page 100', 'tick 20']);

    const [x0, y0] = await centre('exercise.dovom1');
    const [x1, y1] = await centre('exercise.haftom1_target');
    const moves = [];
    for (let i = 1; i <= 6; i++) moves.push(`move ${x0 + ((x1 - x0) * i) / 6} ${y0 + ((y1 - y0) * i) / 6}`, 'tick 2');
    await script('drag with the lift onto a slot', ['press exercise.dovom1', 'tick 3', ...moves, 'tick 2', 'release', 'tick 30']);
    const [x2, y2] = await centre('exercise.charom1');
    await script('let go in the open, glides back', ['press exercise.charom1', 'tick 2', `move ${x2 + 40} ${y2 - 120}`, 'tick 2', 'release', 'tick 40']);
    await script('the other cards', [
      'drag exercise.charom1 exercise.hashtom1_target', 'tick 30',
      'drag exercise.sheshom1 exercise.nohom1_target', 'tick 30',
      'drag exercise.hashtom1 exercise.dahom1_target', 'tick 30',
      'drag exercise.dahom1 exercise.yazdahom1_target', 'tick 30',
      'drag exercise.davazdahom1 exercise.davazdahom1_target', 'tick 30',
    ]);
    await script('submit, the popup opens', ['click exercise.submit', 'tick 60']);
    const solved = await script('solved', ['print frame gavab']);
    if (solved.trim() !== 'frame gavab 3') throw new Error('the exercise was not solved: ' + solved);

    let frames = 0;
    let partial = 0;
    const bad = [];
    for (const s of steps) {
      for (const c of s.checks) {
        frames++;
        if (!c.full) partial++;
        if (c.pixels > 0) bad.push(`${s.name}: ${c.pixels} pixels differ, by up to ${c.worst} levels`);
      }
    }
    if (bad.length) throw new Error(`frames painted with damage differ from full repaints:\n${bad.slice(0, 20).join('\n')}`);
    // The sequence must have been painted mostly by damage, or it proves nothing.
    if (partial < frames / 2) throw new Error(`only ${partial} of ${frames} frames were painted with damage`);
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    console.log(`web damage: ${frames} frames (${partial} with damage only) identical to full repaints`);
  } finally {
    await browser.close();
    await server.close();
  }
});
