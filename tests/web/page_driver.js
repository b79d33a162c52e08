// What the browser tests put on the app's page before it loads (every page browser.js opens): the
// test driver the app hands itself to (`morurTestDriver`, which the app's own pages never define),
// and `morurTest`, the tests' way into the running app. The page's address says how the app runs:
// `?scripted` leaves the clock and the lifecycle to scenario scripts, `?arch=NAME` is the
// architecture the app is told.
'use strict';

// Runs in the page (its source is sent there), so it refers to nothing outside itself.
function installDriver() {
  const params = new URLSearchParams(location.search);
  const screenshots = new Map(); // file -> PNG data URL, taken by scripts
  const texts = new Set(); // the JSON of every text graphic the painter was asked to rasterise
  let app = null;
  const running = () => {
    if (!app) throw new Error('the app is not on this page');
    return app;
  };

  globalThis.morurTestDriver = {
    scripted: params.has('scripted'),
    arch: params.get('arch'),
    screenshot(file, canvas) {
      screenshots.set(file, canvas.toDataURL('image/png'));
      return true;
    },
    attach(a) {
      app = a;
      const rasterize = a.instance.morur.rasterize;
      a.instance.morur.rasterize = (json, density, frame) => {
        if (json.includes('"kind":"text"')) texts.add(json);
        return rasterize(json, density, frame);
      };
    },
  };

  // The frame just painted drawn whole into a canvas of its own, from the same rasters: how many
  // pixels differ from the painter's canvas and the largest difference in a channel.
  let fullCanvas = null;
  function compareWithFull(painter, items) {
    const w = painter.canvas.width;
    const h = painter.canvas.height;
    if (!fullCanvas) fullCanvas = document.createElement('canvas');
    if (fullCanvas.width !== w) fullCanvas.width = w;
    if (fullCanvas.height !== h) fullCanvas.height = h;
    const ctx = fullCanvas.getContext('2d', { willReadFrequently: true });
    painter.draw(ctx, items, null);
    const a = painter.ctx.getImageData(0, 0, w, h).data;
    const b = ctx.getImageData(0, 0, w, h).data;
    let pixels = 0;
    let worst = 0;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
      if (d > 0) {
        pixels++;
        worst = Math.max(worst, d);
      }
    }
    return { pixels, worst };
  }

  globalThis.morurTest = {
    get instance() {
      return running().instance;
    },
    get painter() {
      return running().painter();
    },
    get audio() {
      return running().audio();
    },
    readFile: (path) => running().readFile(path),
    texts: () => [...texts],

    // Runs scenario lines; gives { output, status, screenshots }.
    runScript(lines) {
      const m = running().instance;
      const text = m.UTF8ToString(m.ccall('morur_script', 'number', ['string'], [lines]));
      const status = Number(/status (\d+)\n$/.exec(text)[1]);
      const shots = Object.fromEntries(screenshots);
      screenshots.clear();
      return { output: text.replace(/status \d+\n$/, ''), status, screenshots: shots };
    },

    // The centre of the node at PATH in page (CSS) pixels, or null when it is not on the screen.
    centreOf(path) {
      const r = this.runScript(`print box ${path}\n`);
      const box = r.output.trim().split(' ').slice(2).map(Number);
      if (r.status !== 0 || box.length !== 4 || !(box[2] > 0 && box[3] > 0)) return null;
      return this.painter.toPage(box[0] + box[2] / 2, box[1] + box[3] / 2);
    },

    // Every picture of the content decoded (scripts then show them from their first frame).
    preload() {
      const { instance, FS_ROOT } = running();
      const files = [];
      const walk = (dir) => {
        for (const name of instance.FS.readdir(FS_ROOT + dir)) {
          if (name === '.' || name === '..') continue;
          const p = dir ? dir + '/' + name : name;
          if (instance.FS.isDir(instance.FS.stat(FS_ROOT + p).mode)) walk(p);
          else if (p.endsWith('.svg')) files.push(p);
        }
      };
      walk('');
      return this.painter.preload(files);
    },

    // From now on every frame painted is compared with a full repaint of it; gives the list the
    // comparisons go to ({ full, pixels, worst } each).
    compareFrames() {
      const painter = this.painter;
      const checks = [];
      const paint = painter.paint.bind(painter);
      painter.paint = (items, rects, full) => {
        const whole = full || painter.fullNext;
        paint(items, rects, full);
        checks.push({ full: whole, ...compareWithFull(painter, items) });
      };
      this.checks = checks;
      return checks.length;
    },
  };
}

module.exports = { installDriver };
