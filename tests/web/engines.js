// The browser engines the browser tests run in: Debian's Chromium and Firefox ESR, driven by
// puppeteer-core (Chromium over its DevTools protocol, Firefox over WebDriver BiDi), and WebKitGTK's
// MiniBrowser, driven over classic WebDriver by WebKitWebDriver (selenium-webdriver's client) in a
// virtual X display of its own. For WebKit a small page object gives the tests the part of
// puppeteer's page they use; what its driver cannot do (touch input, going offline, reading the
// page's events as they come, and headless Firefox's touch) is said by `can`, so that a test says
// which step it does another way or leaves out.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const net = require('net');
const { spawn } = require('child_process');

const first = (paths) => paths.find((p) => fs.existsSync(p));
const MULTIARCH = ['x86_64-linux-gnu', 'aarch64-linux-gnu', 'arm-linux-gnueabihf', 'i386-linux-gnu'];

const ENGINES = {
  chromium: {
    binary: () => process.env.CHROMIUM || first(['/usr/bin/chromium', '/usr/bin/chromium-browser']),
    package: 'chromium',
    can: { touch: true, offline: true, cpuThrottling: true, events: true },
  },
  firefox: {
    binary: () => process.env.FIREFOX || first(['/usr/bin/firefox-esr', '/usr/bin/firefox']),
    package: 'firefox-esr',
    // Headless Firefox refuses the touch actions puppeteer sends over BiDi (NS_ERROR_ILLEGAL_VALUE
    // in synthesizeTouchAtPoint): its road goes by mouse.
    can: { touch: false, offline: false, cpuThrottling: false, events: true },
    noTouch: 'headless Firefox refuses touch actions',
  },
  webkit: {
    binary: () => process.env.WEBKIT_WEBDRIVER || first(['/usr/bin/WebKitWebDriver']),
    browser: () =>
      process.env.WEBKIT_BROWSER || first(MULTIARCH.map((a) => `/usr/lib/${a}/webkit2gtk-4.1/MiniBrowser`)),
    package: 'webkit2gtk-driver',
    can: { touch: false, offline: false, cpuThrottling: false, events: false },
    noTouch: "WebKitGTK's WebDriver has no touch pointer",
  },
};

// The engine this test process runs in: `--engine NAME` (default chromium).
function engineName() {
  const i = process.argv.indexOf('--engine');
  const name = i > 0 ? process.argv[i + 1] : 'chromium';
  if (!ENGINES[name]) throw new Error(`unknown engine "${name}" (chromium, firefox or webkit)`);
  return name;
}

// Why `engine` cannot run here, or null.
function missing(engine) {
  const e = ENGINES[engine];
  if (!e.binary()) return `no ${engine} on this machine (scripts/install-deps installs the ${e.package} package)`;
  if (e.browser && !e.browser()) return `no MiniBrowser on this machine (the ${e.package} package brings it)`;
  if (engine === 'webkit' && !first(['/usr/bin/Xvfb'])) return 'no Xvfb for the WebKit browser (the xvfb package)';
  const modules = engine === 'webkit' ? ['selenium-webdriver'] : ['puppeteer-core'];
  for (const m of modules) {
    try {
      require.resolve(m);
    } catch {
      return `${m} is not installed (scripts/install-deps runs npm ci)`;
    }
  }
  return null;
}

// Scripts that the WebKit pages run before the page's own (puppeteer's evaluateOnNewDocument): the
// test server puts them into every HTML page it serves (browser.js, serve).
const preloads = [];
function preloadScript() {
  return preloads.join('\n');
}

// ---- Chromium and Firefox: puppeteer

async function launchPuppeteer(engine, profilePrefix) {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), profilePrefix));
  const options =
    engine === 'chromium'
      ? {
          executablePath: ENGINES.chromium.binary(),
          headless: true,
          args: [
            '--headless',
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--autoplay-policy=no-user-gesture-required',
            `--user-data-dir=${profile}`,
          ],
        }
      : {
          browser: 'firefox',
          executablePath: ENGINES.firefox.binary(),
          headless: true,
          userDataDir: profile,
          extraPrefsFirefox: {
            'media.autoplay.default': 0,
            'media.autoplay.blocking_policy': 0,
            'dom.w3c_touch_events.enabled': 1,
            'browser.shell.checkDefaultBrowser': false,
          },
        };
  const browser = await puppeteer.launch(options);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// ---- WebKit: classic WebDriver

// A free port of 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Xvfb on a display it picks itself; resolves to { display, stop }.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1400x1400x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let out = '';
    x.on('error', reject);
    x.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: ':' + out.trim(), stop: () => x.kill() });
    });
    x.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it gave a display`)));
  });
}

async function waitForPort(port, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const ok = await new Promise((r) => {
      const c = net.connect(port, '127.0.0.1', () => {
        c.end();
        r(true);
      });
      c.on('error', () => r(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`WebKitWebDriver did not listen on ${port} within ${ms} ms`);
}

// The keys the tests press, by puppeteer's names.
function webdriverKey(name) {
  const { Key } = require('selenium-webdriver');
  const named = {
    Tab: Key.TAB,
    Enter: Key.ENTER,
    Escape: Key.ESCAPE,
    Backspace: Key.BACK_SPACE,
    Shift: Key.SHIFT,
    Space: ' ',
    ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT,
    ArrowUp: Key.ARROW_UP,
    ArrowDown: Key.ARROW_DOWN,
    BrowserBack: Key.ESCAPE,
  };
  if (named[name]) return named[name];
  if (name.length === 1) return name;
  throw new Error(`the key "${name}" has no WebDriver name here`);
}

// What a function sent to the page runs as: its result (or its error) handed back as JSON.
function asyncScript(fn) {
  const body = typeof fn === 'function' ? fn.toString() : `() => (${fn})`;
  return `const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
Promise.resolve().then(() => (${body}).apply(null, args)).then(
  (v) => done(v === undefined ? { undefined: true } : { value: v }),
  (e) => done({ error: String((e && e.stack) || e) }));`;
}

class WebKitPage {
  constructor(driver) {
    this.driver = driver;
    this.listeners = { pageerror: [], console: [] };
    // Keys held down (Shift for Shift+Tab) are pressed again at the start of each chain: the driver
    // lets go of every key when a chain ends.
    this.held = [];
    this.keyboard = {
      press: (key) => this.keys([['keyDown', key], ['keyUp', key]]),
      down: async (key) => {
        this.held.push(key);
      },
      up: async (key) => {
        this.held = this.held.filter((k) => k !== key);
      },
    };
    this.mouse = {
      move: (x, y) => this.pointer((a) => a.move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' })),
      down: () => this.pointer((a) => a.press()),
      up: () => this.pointer((a) => a.release()),
      click: (x, y) =>
        this.pointer((a) => a.move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' }).press().release()),
    };
    const noTouch = async () => {
      throw new Error("touch input: WebKitGTK's WebDriver has no touch pointer");
    };
    this.touchscreen = { tap: noTouch, touchStart: noTouch, touchMove: noTouch, touchEnd: noTouch };
  }

  async keys(steps) {
    const a = this.driver.actions({ async: true });
    for (const key of this.held) a.keyDown(webdriverKey(key));
    for (const [kind, key] of steps) a[kind](webdriverKey(key));
    for (const key of [...this.held].reverse()) a.keyUp(webdriverKey(key));
    await a.perform();
  }

  async pointer(build) {
    await build(this.driver.actions({ async: true })).perform();
  }

  // The page's errors and console errors, gathered by the preload script and read at each step.
  async deliverEvents() {
    if (!this.listeners.pageerror.length && !this.listeners.console.length) return;
    const got = await this.driver.executeScript('const e = window.__morurEvents || []; window.__morurEvents = []; return e;');
    for (const ev of got || []) {
      if (ev.kind === 'pageerror') for (const f of this.listeners.pageerror) f({ message: ev.text });
      if (ev.kind === 'console') for (const f of this.listeners.console) f({ type: () => ev.type, text: () => ev.text });
    }
  }

  on(kind, fn) {
    if (!this.listeners[kind]) throw new Error(`WebKit pages here report no "${kind}" events`);
    this.listeners[kind].push(fn);
  }

  async evaluate(fn, ...args) {
    const r = await this.driver.executeAsyncScript(asyncScript(fn), ...args);
    await this.deliverEvents();
    if (r && r.error) throw new Error(r.error);
    return r && r.undefined ? undefined : r.value;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const until = Date.now() + (options.timeout || 30000);
    for (;;) {
      const v = await this.evaluate(fn, ...args);
      if (v) return v;
      if (Date.now() > until) throw new Error(`waitForFunction timed out after ${options.timeout || 30000} ms`);
      await new Promise((r) => setTimeout(r, options.polling || 100));
    }
  }

  async evaluateOnNewDocument(fn, ...args) {
    preloads.push(`(${fn.toString()})(...${JSON.stringify(args)});`);
  }

  async goto(url) {
    await this.driver.get(url);
    await this.deliverEvents();
  }

  async reload() {
    await this.driver.navigate().refresh();
  }

  // The window sized so that its viewport is width x height CSS pixels (the device ratio is the
  // screen's own: WebKitGTK's driver cannot emulate another).
  async setViewport({ width, height }) {
    const win = this.driver.manage().window();
    await win.setRect({ width, height });
    const inner = await this.driver.executeScript('return [innerWidth, innerHeight];');
    const rect = await win.getRect();
    await win.setRect({ width: rect.width + (width - inner[0]), height: rect.height + (height - inner[1]) });
  }

  async emulate({ viewport }) {
    await this.setViewport(viewport);
  }

  async setOfflineMode() {
    throw new Error("going offline: WebKitGTK's WebDriver has no network control");
  }

  async screenshot(options = {}) {
    const data = Buffer.from(await this.driver.takeScreenshot(), 'base64');
    if (options.path) fs.writeFileSync(options.path, data);
    return data;
  }
}

// Catches the page's errors for `page.on('pageerror' | 'console')` (read back by deliverEvents).
function catchPageEvents() {
  window.__morurEvents = [];
  addEventListener('error', (e) => window.__morurEvents.push({ kind: 'pageerror', text: String(e.message) }));
  addEventListener('unhandledrejection', (e) =>
    window.__morurEvents.push({ kind: 'pageerror', text: String((e.reason && e.reason.message) || e.reason) }),
  );
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[type].bind(console);
    console[type] = (...a) => {
      window.__morurEvents.push({ kind: 'console', type, text: a.map(String).join(' ') });
      write(...a);
    };
  }
}

async function launchWebKit() {
  const { Builder, Capabilities } = require('selenium-webdriver');
  const xvfb = process.env.DISPLAY ? null : await startXvfb();
  const port = await freePort();
  const env = { ...process.env, DISPLAY: xvfb ? xvfb.display : process.env.DISPLAY };
  const driverProcess = spawn(ENGINES.webkit.binary(), [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: 'ignore',
  });
  await waitForPort(port, 15000);
  preloads.push(`(${catchPageEvents.toString()})();`);
  const drivers = [];
  return {
    engine: 'webkit',
    // One page at a time: WebKitWebDriver holds one session, so a new page closes the one before.
    async newPage() {
      for (const d of drivers.splice(0)) await d.quit().catch(() => {});
      const caps = new Capabilities();
      caps.setBrowserName('MiniBrowser');
      caps.set('webkitgtk:browserOptions', { binary: ENGINES.webkit.browser(), args: ['--automation'] });
      const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(caps).build();
      await driver.manage().setTimeouts({ script: 120000, pageLoad: 120000 });
      drivers.push(driver);
      return new WebKitPage(driver);
    },
    async close() {
      for (const d of drivers) await d.quit().catch(() => {});
      driverProcess.kill();
      if (xvfb) xvfb.stop();
    },
  };
}

// A browser of `engine`, its pages opened with `preload` run before the page's own scripts.
async function launch(engine, preload) {
  if (engine === 'webkit') {
    const browser = await launchWebKit();
    preloads.push(`(${preload.toString()})();`);
    return browser;
  }
  const browser = await launchPuppeteer(engine, `morur-${engine}-`);
  browser.engine = engine;
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...a) => {
    const page = await newPage(...a);
    await page.evaluateOnNewDocument(preload);
    return page;
  };
  return browser;
}

module.exports = { ENGINES, engineName, missing, launch, preloadScript };
