#!/usr/bin/env node
// The app as a screen reader meets it, in Chromium: axe-core finds no WCAG 2.1 A or AA fault on the
// title screen, the chooser, a lesson list, a lesson page on both sides, an exercise with its popup
// open, the menu and help overlays and the board of page 23; the accessibility tree names every
// button; the key navigation and the element focus move together; and page 100 is solved through
// the accessibility tree alone (each card found by its name and activated, then the slot named by
// its prompt, then «ثبت»), with the Persian result read from the live region and the next lesson
// reached. Prints what the live region said, in order.
'use strict';

const path = require('path');
const b = require('./browser');

// Page 100's cards by their answers, each with the prompt of its slot (content/exercises/pairs.json).
const PAIRS = [
  ['پیام', 'پیغام'],
  ['باد ملایم', 'نسیم'],
  ['عجله', 'شتاب'],
  ['باغ گل', 'گلزار'],
  ['هنگام صبح زود', 'سحرگاه'],
  ['عابر', 'رهگذر'],
];

async function axeClean(page, where) {
  const violations = await page.evaluate(async () => {
    const r = await globalThis.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
    });
    return r.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  });
  if (violations.length) throw new Error(`${where}: axe: ${violations.join('; ')}`);
}

// Every button and switch of the accessibility tree has a name.
async function buttonsNamed(page, where) {
  const tree = await page.accessibility.snapshot({ interestingOnly: true });
  const unnamed = [];
  let buttons = 0;
  const walk = (n) => {
    if (n.role === 'button' || n.role === 'switch') {
      ++buttons;
      if (!n.name || !n.name.trim()) unnamed.push(n.role);
    }
    for (const c of n.children || []) walk(c);
  };
  walk(tree);
  if (!buttons) throw new Error(`${where}: the accessibility tree holds no button`);
  if (unnamed.length) throw new Error(`${where}: ${unnamed.length} buttons without a name`);
}

async function screen(page, where) {
  await axeClean(page, where);
  await buttonsNamed(page, where);
}

// The element named `name` (with `role`), as a screen reader finds it; activated as one does.
async function activate(page, name, role = 'button') {
  const el = await page.waitForSelector(`aria/${name}[role="${role}"]`, { timeout: 10000 });
  await el.evaluate((e) => e.click());
  await el.dispose();
}

async function said(page) {
  return page.evaluate(() => globalThis.spokenLines.slice());
}

async function waitSaid(page, fragment, timeout = 10000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    if ((await said(page)).some((l) => l.includes(fragment))) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`the live region never said «${fragment}»: ${(await said(page)).join(' | ')}`);
}

b.run('web a11y', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // Every line the live region says, in order.
    await page.evaluateOnNewDocument(() => {
      globalThis.spokenLines = [];
      new MutationObserver((records) => {
        for (const r of records) {
          for (const n of r.addedNodes) {
            if (n.parentElement && n.parentElement.classList.contains('live')) globalThis.spokenLines.push(n.textContent);
          }
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await b.openApp(page, server.url);
    await page.addScriptTag({ path: path.join(__dirname, '../../node_modules/axe-core/axe.min.js') });
    await b.waitFor(page, 'print page', 'page 152');
    await page.waitForSelector('aria/شروع[role="button"]');
    await screen(page, 'the title screen');

    // The key navigation's focus and the element focus move together, both ways.
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.activeElement && document.activeElement.textContent === 'صدا روشن است');
    await page.$eval('aria/شروع[role="button"]', (e) => e.focus());
    await b.waitFor(page, 'print focus', 'focus menu.playb');

    await activate(page, 'شروع');
    await b.waitFor(page, 'print frame menu', 'frame menu 2');
    await page.waitForSelector('aria/کدام کتاب را مرور کنیم؟[role="heading"]');
    await screen(page, 'the chooser');
    await activate(page, 'فارسی، ۲۳ درس');
    await page.waitForSelector('aria/درس ۳ نسیم پیغام[role="button"]');
    await screen(page, 'a lesson list');
    await activate(page, 'درس ۳ نسیم پیغام');
    await b.waitFor(page, 'print page', 'page 100');
    await page.waitForSelector('aria/ثبت[role="button"]');
    await screen(page, 'an exercise page');
    // A card's element lies over the card as drawn (touch exploration finds it there).
    const [cx, cy] = await page.evaluate(() => morurTest.centreOf('exercise.dovom1'));
    const box = await page.$eval('aria/پیام[role="button"]', (e) => e.getBoundingClientRect().toJSON());
    if (Math.abs(box.x + box.width / 2 - cx) > 2 || Math.abs(box.y + box.height / 2 - cy) > 2)
      throw new Error(`the card's element is not over the card: ${JSON.stringify(box)} vs ${cx},${cy}`);

    await activate(page, 'نمایش درس', 'switch');
    await page.waitForFunction(() => !document.querySelector('#a11y [aria-roledescription="کارت"]'));
    await screen(page, 'the lesson side');
    await activate(page, 'نمایش درس', 'switch');
    await page.waitForSelector('aria/ثبت[role="button"]');

    await activate(page, 'منو');
    await page.waitForSelector('aria/منو[role="dialog"]');
    await screen(page, 'the menu overlay');
    await activate(page, 'بستن');
    await page.waitForFunction(() => !document.querySelector('#a11y [role="dialog"]'));
    await activate(page, 'راهنما');
    await page.waitForSelector('aria/راهنما[role="dialog"]');
    await screen(page, 'the help overlay');
    await activate(page, 'بازگشت');
    await page.waitForFunction(() => !document.querySelector('#a11y [role="dialog"]'));

    // An incomplete turn opens the popup with its result.
    await activate(page, 'ثبت');
    await page.waitForSelector('aria/نتیجه[role="dialog"]');
    await screen(page, 'an exercise with its popup open');
    await waitSaid(page, 'هنوز همهٔ کارت‌ها را نگذاشته‌ای');
    await activate(page, 'بستن');
    await page.waitForFunction(() => !document.querySelector('#a11y [role="dialog"]'));

    // Solved through the accessibility tree alone: a card, then the slot of its prompt.
    for (const [card, slot] of PAIRS) {
      await activate(page, card);
      await waitSaid(page, `${card} برداشته شد`);
      await activate(page, slot);
      await waitSaid(page, `${card} روی ${slot} گذاشته شد`);
    }
    await activate(page, 'ثبت');
    await waitSaid(page, 'آفرین! همه درست است');
    const solvedAt = (await said(page)).length;
    await activate(page, 'درس بعد');
    await b.waitFor(page, 'print page', 'page 101');
    // The next lesson's headings, said once the page is reached.
    await page.waitForFunction(
      (from) => globalThis.spokenLines.slice(from).some((l) => l.startsWith('فارسی') && !l.includes('نسیم پیغام')),
      { timeout: 10000 },
      solvedAt,
    );

    await b.query(page, 'page 23');
    await page.waitForSelector('aria/مادها[role="button"]');
    await screen(page, 'the board of page 23');

    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    console.log('web a11y: the live region said, in order:\n  ' + (await said(page)).join('\n  '));
    console.log('web a11y: axe finds no WCAG 2.1 A/AA fault on nine screens; every button named; page 100 solved by the tree');
  } finally {
    await browser.close();
    await server.close();
  }
});
