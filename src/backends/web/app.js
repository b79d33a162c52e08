// The page around the WebAssembly app: streams the module (compiled while it arrives) and the
// content, counting their bytes for the splash's bar and the app's preloader (arrival.js), starts
// the module once they and the fonts are there, runs its clock on animation frames only while the
// app has something due, and turns the browser's events into the app's:
//  - mouse, touch and pen are one pointer (the primary one; the left button of a mouse);
//  - the app's screens are the history's entries, named in the URL's hash (history.js): the
//    browser's Back (the phone's back gesture too) goes back one, as Escape does; on ARM, where the
//    app's Back key ends it, the browser's Back is that key;
//  - the page hidden and shown again are the app's deactivation and activation;
//  - the app's keep-awake request holds a screen wake lock while the page is visible;
//  - installed, the page keeps portrait; a service worker keeps every file for offline use.
// The numbers the module and the page exchange are named in boundary.js.
//
// A test driver (the browser tests) may put `morurTestDriver` on the page before it loads; the app
// itself never does. The driver then says whether scripts move the clock (`scripted`) and which
// architecture the app is told (`arch`), takes the screenshots scripts ask for, and is handed the
// running app (`attach`).
import createMorur from './morur.js';
import { AudioPlayer } from './audio.js';
import { Painter } from './painter.js';
import { readBoundary } from './boundary.js';
import { Arrival, showProgress } from './arrival.js';
import { ScreenHistory } from './history.js';
import { SemanticsLayer } from './semantics_layer.js';

const canvas = document.getElementById('stage');
const FS_ROOT = '/content/';
const driver = globalThis.morurTestDriver || null;
const scripted = !!(driver && driver.scripted);
let painter = null;
let audio = null;
let layer = null;
let boundary = null;
let running = false;
let exited = false;
let wantAwake = false;
let wakeLock = null;
let screens = null; // the history kept in step with the app's screens (not on ARM)

// The module's object: what the page hands it (`morur`, the run-time hooks) and, once it is made,
// its exports (`_morur_advance`, ...) and its file system.
const instance = {
  morur: {
    rasterize: (json, density, frame) => painter.rasterize(json, density, frame),
    drop: (id) => painter.drop(id),
    animationFrames: (file) => painter.animationFrames(file),
    view: () => painter.viewNumbers(),
    paint: (items, rects, full) => painter.paint(items, rects, full),
    started,
    keepAwake() {
      wantAwake = true;
      holdWakeLock();
    },
    exit: end,
    // A fault nothing in the app caught: reported as the app's error, and the app ends.
    failed: (what) => fail('morur: ' + what),
    log: (line, trace) => (trace ? console.debug('trace: ' + line) : console.log('log: ' + line)),
    audio: null,
    scripted,
    arch: (driver && driver.arch) || null, // null: the app is told wasm32
    screenshot: (file) => !!driver && driver.screenshot(file, canvas),
    semantics: (json) => layer.apply(json),
  },
  preRun: [prepare],
  print: (line) => console.log(line),
  printErr: (line) => console.error(line),
};

// The names of the numbers the module exchanges, read once it runs.
function names() {
  if (!boundary) boundary = readBoundary(instance);
  return boundary;
}

function readFile(path) {
  const full = path.startsWith('/') ? path : FS_ROOT + path;
  try {
    return instance.FS.readFile(full);
  } catch {
    return null;
  }
}

// The app's end (its own exit, or a fault): no more calls into the module, sound and wake lock let go.
function end() {
  exited = true;
  running = false;
  if (wakeLock) wakeLock.release();
  if (audio) audio.stopAll();
  document.body.classList.add('ended');
}

function fail(message) {
  console.error(message);
  end();
}

// Every call into the running module goes through here: whatever escapes it (a fault the module
// did not catch, an error of the page's own code it called) is the app's failure, as natively.
function enter(fn) {
  if (!running) return;
  try {
    fn();
    if (screens && running) screens.sync();
  } catch (e) {
    fail('morur: the app failed: ' + describeError(e));
  }
  // What the call did may have made something due sooner (a glide, a timer, a new page).
  schedule();
}

// An error as the report names it: its message, then where it came from (WebKit's stack holds
// only the frames, V8's starts with the message).
function describeError(e) {
  if (!(e instanceof Error)) return String(e);
  const stack = e.stack || '';
  return stack.includes(e.message) ? stack : `${e.name}: ${e.message}\n${stack}`;
}

function repaint() {
  enter(() => instance._morur_repaint());
}

// The frame loop runs only while the app has something due (morur_next_due): an animation frame
// when it falls due within one, a timer to wake up a frame before it when it is further away, and
// nothing at all while the app rests, until an event comes. A hidden page pauses it; showing it
// again resumes it. One request at a time.
const FRAME_MS = 1000 / 60;
let scheduled = false;
let wakeTimer = null;
let dueAt = -1; // the page's clock (ms) the waiting request is for
function schedule() {
  if (scheduled || !running || scripted || document.visibilityState === 'hidden') return;
  const due = instance._morur_next_due();
  if (wakeTimer !== null) {
    clearTimeout(wakeTimer);
    wakeTimer = null;
  }
  if (due < 0) return;
  dueAt = due / 1000;
  const wait = dueAt - performance.now();
  if (wait <= FRAME_MS) {
    scheduled = true;
    requestAnimationFrame(frame);
  } else {
    wakeTimer = setTimeout(() => {
      wakeTimer = null;
      schedule();
    }, wait - FRAME_MS);
  }
}

function frame() {
  scheduled = false;
  if (!running || scripted) return;
  // The frame was asked for within one frame of the moment due: it shows that moment.
  enter(() => instance._morur_advance(Math.max(performance.now(), dueAt) * 1000));
}

async function holdWakeLock() {
  if (!wantAwake || wakeLock || document.visibilityState !== 'visible' || !navigator.wakeLock) return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    wakeLock.addEventListener('release', () => (wakeLock = null));
  } catch {
    // Refused (battery saver, no permission): the screen behaves as the system sets it.
  }
}

function keepPortrait() {
  const installed = window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
  if (installed && screen.orientation && screen.orientation.lock) {
    screen.orientation.lock('portrait').catch(() => {});
  }
}

// On ARM the app's Back key comes from the history: one entry is kept above the page, and going
// back from it is Back (which ends the app there); the entry is put back at once.
function trapBack() {
  history.replaceState({ morur: 'page' }, '');
  history.pushState({ morur: 'app' }, '');
  window.addEventListener('popstate', () => {
    if (exited) return;
    history.pushState({ morur: 'app' }, '');
    enter(() => instance._morur_key(names().keys.back));
  });
}

// The app's key code for a browser key, or null for a key the app does not answer: Tab and
// Shift+Tab move the focus, Enter and Space press, the arrows carry a card or turn the carousel,
// Escape and the browser's own Back key are the app's Back key.
function keyCode(e) {
  const keys = names().keys;
  // WebKitGTK names Shift+Tab "Unidentified" (the system's left tab): the key's place says it.
  const key = e.key === 'Unidentified' ? { Space: ' ' }[e.code] || e.code : e.key;
  switch (key) {
    case 'Escape':
    case 'BrowserBack':
    case 'GoBack':
      return keys.back;
    case 'Tab':
      return e.shiftKey ? keys.shiftTab : keys.tab;
    case 'Enter':
      return keys.enter;
    case ' ':
      return keys.space;
    case 'ArrowLeft':
      return keys.left;
    case 'ArrowUp':
      return keys.up;
    case 'ArrowRight':
      return keys.right;
    case 'ArrowDown':
      return keys.down;
    default:
      return null;
  }
}

let pointerId = null;
function sendPointer(kind, e) {
  const [x, y] = painter.toStage(e.clientX, e.clientY);
  enter(() => instance._morur_pointer(names().pointer[kind], x, y));
}

function listen() {
  canvas.addEventListener('pointerdown', (e) => {
    audio.unlock();
    if (!running || pointerId !== null || !e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    pointerId = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    sendPointer('down', e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!running) return;
    if (pointerId !== null && e.pointerId !== pointerId) return;
    if (pointerId === null && e.pointerType !== 'mouse') return;
    sendPointer('move', e);
  });
  const up = (e) => {
    if (!running || e.pointerId !== pointerId) return;
    pointerId = null;
    sendPointer('up', e);
  };
  canvas.addEventListener('pointerup', up);
  canvas.addEventListener('pointercancel', up);
  canvas.addEventListener('pointerleave', (e) => {
    if (pointerId === null && e.pointerType === 'mouse') enter(() => instance._morur_pointer(names().pointer.leave, 0, 0));
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('keydown', (e) => {
    if (!running || e.repeat || e.ctrlKey || e.altKey || e.metaKey) return;
    const code = keyCode(e);
    if (code === null) return;
    enter(() => instance._morur_key(code));
    e.preventDefault();
  });
  document.addEventListener('visibilitychange', () => {
    if (!running || scripted) return;
    const visible = document.visibilityState === 'visible';
    enter(() => instance._morur_active(visible ? 1 : 0));
    if (visible) {
      holdWakeLock();
      schedule();
    }
  });
  window.addEventListener('resize', () => {
    painter.resize();
    repaint();
    layer.relayout();
  });
  // A face that finished loading may change any text: the next frame is drawn whole.
  document.fonts.addEventListener('loadingdone', () => {
    painter.fullNext = true;
    repaint();
  });
  if (instance.morur.arch === 'ARM') {
    trapBack();
  } else {
    screens = new ScreenHistory({
      screen() {
        const [depth, name] = instance.UTF8ToString(instance._morur_screen()).split(' ');
        return { depth: Number(depth), name };
      },
      // Through enter, as every call: a fault is the app's, and what Back starts is scheduled.
      back: () => enter(() => instance._morur_key(names().keys.back)),
      open: (name) => enter(() => instance.ccall('morur_open', 'number', ['string'], [name])),
    });
  }
  keepPortrait();
}

// Before the module's main runs: the painter, the sound player and the events; main waits for the
// bundled fonts, so no text is laid out in another face.
function prepare() {
  performance.mark('morur: module ready');
  painter = new Painter(canvas, readFile, repaint, () => names().frame);
  painter.resize();
  audio = new AudioPlayer(readFile);
  instance.morur.audio = audio;
  layer = new SemanticsLayer(
    document.getElementById('a11y'),
    (x, y) => painter.toPage(x, y),
    (id) => enter(() => instance._morur_semantics_activate(id)),
    (id) => enter(() => instance._morur_semantics_focus(id)),
  );
  listen();
  instance.addRunDependency('fonts');
  const faces = ['"Noto Sans"', '"Noto Sans Arabic"', '"DejaVu Sans"'];
  const sample = 'a\u0628\u2190';
  Promise.all(faces.flatMap((f) => [document.fonts.load('20px ' + f, sample), document.fonts.load('bold 20px ' + f, sample)]))
    .catch((e) => console.warn('morur: fonts did not load: ' + e))
    .then(() => instance.removeRunDependency('fonts'));
}

// Main has loaded the content and made the app (or failed to).
function started(width, height, ok) {
  performance.mark('morur: app started');
  if (!ok) {
    document.body.classList.add('failed');
    return;
  }
  painter.setStage(width, height);
  running = true;
  // The start page's bar goes on from the splash's: the bytes that came of what the page streamed.
  enter(() => instance._morur_bytes(arrival.loaded, arrival.total));
  repaint();
  layer.relayout();
  // The first frame is painted and input is taken from now on (the benchmark reads this mark).
  performance.mark('morur: interactive');
  document.body.classList.add('ready');
  schedule();
}

if (driver) driver.attach({ instance, canvas, painter: () => painter, audio: () => audio, readFile, FS_ROOT });

// The module and the content stream in side by side, their bytes counted; the module is compiled
// while it arrives, and made once the content is here too (it takes the package as it is).
const arrival = new Arrival(showProgress);
const compiled = arrival.module('morur.wasm');
instance.instantiateWasm = (imports, receive) => {
  compiled
    .then((module) => WebAssembly.instantiate(module, imports).then((made) => receive(made, module)))
    .catch((e) => didNotStart(e));
  return {};
};
function didNotStart(e) {
  console.error('morur: the module did not start: ' + e);
  document.body.classList.add('failed');
}
arrival
  .bytes('morur.data')
  .then((data) => {
    instance.getPreloadedPackage = () => data;
    return createMorur(instance);
  })
  .catch(didNotStart);

// Under `make serve WATCH=1` (?watch) the page follows the author's edits and keeps no offline copy.
if (new URLSearchParams(location.search).has('watch')) {
  import('./watch.js').then((m) => m.watch());
} else if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((e) => console.warn('morur: no offline copy: ' + e));
}
