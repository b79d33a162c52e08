#!/usr/bin/env node
// The keyboard in the browser, as in the window: Tab moves the focus through the home menu's
// buttons, Enter presses the focused one, Escape with nothing carried is the app's Back key (which
// ends the app only where it is told it runs on ARM).
'use strict';

const b = require('./browser');

b.run('web keys', async () => {
  const server = await b.serve(b.webDir());
  const browser = await b.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 720, height: 1280 });
    await b.openApp(page, server.url + '?arch=ARM');
    await b.waitFor(page, 'print page', 'page 152');
    await b.waitFor(page, 'print focus', 'focus none');
    await page.keyboard.press('Tab');
    await b.waitFor(page, 'print focus', 'focus seda.seda1');
    await page.keyboard.press('Tab');
    await b.waitFor(page, 'print focus', 'focus menu.playb');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await b.waitFor(page, 'print focus', 'focus seda.seda1');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await b.waitFor(page, 'print frame menu', 'frame menu 2');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.classList.contains('ended'), { timeout: 5000 });
    console.log('web keys: Tab and Shift+Tab move the focus, Enter presses, Escape is Back');
  } finally {
    await browser.close();
    await server.close();
  }
});
