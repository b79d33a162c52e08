// The page around the WebAssembly app: starts the module once the fonts are there, runs its clock on
// animation frames, and turns the browser's events into the app's:
//  - mouse, touch and pen are one pointer (the primary one; the left button of a mouse);
//  - the browser's Back (the phone's back gesture too) and Escape are the app's Back key;
//  - the page hidden and shown again are the app's deactivation and activation;
//  - the app's keep-awake request holds a screen wake lock while the page is visible;
//  - installed, the page keeps portrait; a service worker keeps every file for offline use.
'use strict';

(function () {
  const canvas = document.getElementById('stage');
  const FS_ROOT = '/content/';
  // Scripted (?scripted): the clock and the lifecycle move only by scenario scripts (the tests).
  const params = new URLSearchParams(location.search);
  const scripted = params.has('scripted');
  const screenshots = new Map(); // file -> PNG data URL, taken by scripts
  let painter = null;
  let audio = null;
  let running = false;
  let exited = false;
  let wantAwake = false;
  let wakeLock = null;

  function readFile(path) {
    const full = path.startsWith('/') ? path : FS_ROOT + path;
    try {
      return Module.FS.readFile(full);
    } catch (e) {
      return null;
    }
  }

  function repaint() {
    if (running) Module._morur_repaint();
  }

  // One animation-frame loop at a time (a hidden page pauses it; showing it again resumes it).
  let scheduled = false;
  function schedule() {
    if (!scheduled && running && !scripted) {
      scheduled = true;
      requestAnimationFrame(frame);
    }
  }

  function frame() {
    scheduled = false;
    if (!running || scripted) return;
    Module._morur_advance(performance.now() * 1000);
    schedule();
  }

  async function holdWakeLock() {
    if (!wantAwake || wakeLock || document.visibilityState !== 'visible' || !navigator.wakeLock) return;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => (wakeLock = null));
    } catch (e) {
      // Refused (battery saver, no permission): the screen behaves as the system sets it.
    }
  }

  function keepPortrait() {
    const installed = window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
    if (installed && screen.orientation && screen.orientation.lock) {
      screen.orientation.lock('portrait').catch(() => {});
    }
  }

  // The app's Back key comes from the history: one entry is kept above the page, and going back
  // from it is Back; the entry is put back at once.
  function trapBack() {
    history.replaceState({ morur: 'page' }, '');
    history.pushState({ morur: 'app' }, '');
    window.addEventListener('popstate', () => {
      if (exited) return;
      history.pushState({ morur: 'app' }, '');
      if (running) Module._morur_key(Module._morur_back_key());
    });
  }

  let pointerId = null;
  function sendPointer(kind, e) {
    const [x, y] = painter.toStage(e.clientX, e.clientY);
    Module._morur_pointer(kind, x, y);
  }

  function listen() {
    canvas.addEventListener('pointerdown', (e) => {
      audio.unlock();
      if (!running || pointerId !== null || !e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
      pointerId = e.pointerId;
      canvas.setPointerCapture(e.pointerId);
      sendPointer(0, e);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', (e) => {
      if (!running) return;
      if (pointerId !== null && e.pointerId !== pointerId) return;
      if (pointerId === null && e.pointerType !== 'mouse') return;
      sendPointer(1, e);
    });
    const up = (e) => {
      if (!running || e.pointerId !== pointerId) return;
      pointerId = null;
      sendPointer(2, e);
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('pointerleave', (e) => {
      if (running && pointerId === null && e.pointerType === 'mouse') Module._morur_pointer(3, 0, 0);
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    // The keys the app answers, as the codes every backend maps its keys to (runtime/platform.hpp):
    // Tab and Shift+Tab move the focus, Enter and Space press, the arrows carry a card or turn the
    // carousel, Escape and the browser's own Back key are the app's Back key.
    const keyCodes = {
      Tab: 9, Enter: 13, ' ': 32, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
    };
    const shiftTab = 0x10009;
    window.addEventListener('keydown', (e) => {
      if (!running || e.repeat || e.ctrlKey || e.altKey || e.metaKey) return;
      let code;
      if (e.key === 'Escape' || e.key === 'BrowserBack' || e.key === 'GoBack') {
        code = Module._morur_back_key();
      } else if (e.key in keyCodes) {
        code = e.key === 'Tab' && e.shiftKey ? shiftTab : keyCodes[e.key];
      } else {
        return;
      }
      Module._morur_key(code);
      e.preventDefault();
     });
    document.addEventListener('visibilitychange', () => {
      if (!running || scripted) return;
      const visible = document.visibilityState === 'visible';
      Module._morur_active(visible ? 1 : 0);
      if (visible) {
        holdWakeLock();
        schedule();
      }
    });
    window.addEventListener('resize', () => {
      painter.resize();
      repaint();
    });
    // A face that finished loading may change any text: the next frame is drawn whole.
    document.fonts.addEventListener('loadingdone', () => {
      painter.fullNext = true;
      repaint();
    });
    trapBack();
    keepPortrait();
  }

  window.Module = {
    canvas,
    morur: {
      define: (id, json) => painter.define(id, json),
      view: () => painter.viewNumbers(),
      paint: (items, count, rects, rectCount, full) => painter.paint(items, count, rects, rectCount, full),
      started(width, height, ok) {
        performance.mark('morur: app started');
        if (!ok) {
          document.body.classList.add('failed');
          return;
        }
        painter.setStage(width, height);
        running = true;
        repaint();
        // The first frame is painted and input is taken from now on (the benchmark reads this).
        Module.morur.interactiveAt = performance.now();
        document.body.classList.add('ready');
        schedule();
      },
      keepAwake() {
        wantAwake = true;
        holdWakeLock();
      },
      exit() {
        exited = true;
        running = false;
        if (wakeLock) wakeLock.release();
        audio.stopAll();
        document.body.classList.add('ended');
      },
      log: (line, trace) => (trace ? console.debug('trace: ' + line) : console.log('log: ' + line)),
      audio: null,
      readFile,
      scripted,
      arch: params.get('arch'), // the architecture name the app is told, for tests (default wasm32)
      screenshot(file) {
        screenshots.set(file, canvas.toDataURL('image/png'));
        return true;
      },
      // The centre of the node at PATH in page (CSS) pixels, or null when there is none.
      centreOf(path) {
        const at = Module.ccall('morur_box', 'number', ['string'], [path]) >> 3;
        const [x, y, w, h] = HEAPF64.subarray(at, at + 4);
        if (!(w > 0 && h > 0)) return null;
        return painter.toPage(x + w / 2, y + h / 2);
      },
      // Every picture of the content decoded (scripts then show them from their first frame).
      preload() {
        const files = [];
        const walk = (dir) => {
          for (const name of Module.FS.readdir(FS_ROOT + dir)) {
            if (name === '.' || name === '..') continue;
            const p = dir ? dir + '/' + name : name;
            if (Module.FS.isDir(Module.FS.stat(FS_ROOT + p).mode)) walk(p);
            else if (p.endsWith('.svg')) files.push(p);
          }
        };
        walk('');
        return painter.preload(files);
      },
      // Runs scenario lines; resolves to { output, status, screenshots }.
      runScript(lines) {
        const text = UTF8ToString(Module.ccall('morur_script', 'number', ['string'], [lines]));
        const status = Number(/status (\d+)\n$/.exec(text)[1]);
        const shots = Object.fromEntries(screenshots);
        screenshots.clear();
        return { output: text.replace(/status \d+\n$/, ''), status, screenshots: shots };
      },
    },
    preRun: [
      () => {
        performance.mark('morur: module ready');
        painter = new Painter(canvas, readFile, repaint);
        painter.resize();
        audio = new AudioPlayer(readFile);
        Module.morur.audio = audio;
        Module.morur.painter = painter;
        listen();
        // The app starts once the bundled fonts are ready, so no text is laid out in another face.
        addRunDependency('fonts');
        const faces = ['"Noto Sans"', '"Noto Sans Arabic"', '"DejaVu Sans"'];
        Promise.all(faces.flatMap((f) => [document.fonts.load('20px ' + f, 'a\u0628\u2190'), document.fonts.load('bold 20px ' + f, 'a\u0628\u2190')]))
          .catch((e) => console.warn('morur: fonts did not load: ' + e))
          .then(() => removeRunDependency('fonts'));
      },
    ],
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('morur: no offline copy: ' + e));
  }
})();
