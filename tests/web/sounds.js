#!/usr/bin/env node
// Every sound of the content decodes in the browser with WebAudio, and so does its fallback (the MP3
// made at build time for browsers without OGG Vorbis); each decoded length is close to the duration
// the content gives it. The home page's sound switch silences the music and brings it back.
'use strict';

const fs = require('fs');
const path = require('path');
const b = require('./browser');

b.run('web sounds', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(__dirname, '../../content/manifest.json'), 'utf8'));
  const sounds = Object.entries(manifest.sounds).map(([name, s]) => ({ name, file: s.file, duration: s.duration }));
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await b.phone(browser);
    await b.openApp(page, server.url);
    const results = await page.evaluate(async (list) => {
      const audio = morurTest.audio;
      const ctx = audio.context();
      const out = [];
      for (const s of list) {
        const own = morurTest.readFile(s.file);
        const decode = async (bytes) => {
          try {
            return (await ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))).duration;
          } catch (e) {
            return 'does not decode: ' + e;
          }
        };
        const fallback = await fetch(morurTest.audio.constructor.fallbackName(s.file));
        out.push({
          ...s,
          own: own ? await decode(own) : 'missing',
          fallback: fallback.ok ? await decode(new Uint8Array(await fallback.arrayBuffer())) : 'HTTP ' + fallback.status,
        });
      }
      return out;
    }, sounds);
    // The sound switch on the home page: off silences the music in the real player, on resumes it.
    const music = () => page.evaluate(() => morurTest.audio.current !== null && !!morurTest.audio.tracks.get(morurTest.audio.current).source);
    await b.waitFor(page, 'print page', 'page 152');
    await b.tap(page, 'seda.seda1');
    await new Promise((r) => setTimeout(r, 300));
    const afterOff = await music();
    await b.tap(page, 'seda.seda2');
    await new Promise((r) => setTimeout(r, 300));
    const afterOn = await music();
    const bad = [];
    if (afterOff || !afterOn) bad.push(`sound switch: music audible after off ${afterOff}, after on ${afterOn}`);
    for (const r of results) {
      for (const kind of ['own', 'fallback']) {
        const d = r[kind];
        // MP3 encoders pad the start by a frame or two.
        if (typeof d !== 'number' || Math.abs(d - r.duration) > 0.15) bad.push(`${r.file} (${kind}): ${d}, expected about ${r.duration} s`);
      }
    }
    if (bad.length) throw new Error(bad.join('\n'));
    console.log(`web sounds: ${results.length} sounds and their fallbacks decode (${results.map((r) => r.name).join(', ')}); the sound switch silences and resumes the music`);
  } finally {
    await browser.close();
    await server.close();
  }
});
