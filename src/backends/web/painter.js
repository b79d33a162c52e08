// Painter: the app's draw list on a Canvas2D canvas at the device's pixel ratio. The stage is fitted
// into the canvas (scaled to fit, centred, black bars left over) and cleared to white. The canvas
// keeps the last frame; each frame draws again only the damaged region the app computed (its
// damage tracker), clipped to it: the background and every item meeting it, in order. Graphics come
// described once by number (define) and are painted per frame with their transform and opacity:
// upright plain rectangles are filled directly; other shapes, texts, pictures and animation frames
// are rasterised once per density into a canvas of their own and copied, as the native renderer
// does. Rasters of graphics no longer drawn are dropped. Texts use the layout of text_layout.js; SVG
// pictures are drawn by the browser from the content's bytes; animations are played by lottie-web
// on a canvas of their own (the player's script, loaded before the page's modules, is the one name
// the page takes from the window: `lottie`).
import { layout as layOutText } from './text_layout.js';

export class Painter {
  // `fields()` names the places of the frame record (boundary.js), once the module runs.
  constructor(canvas, readFile, repaint, fields) {
    this.canvas = canvas;
    this.fields = fields;
    this.ctx = canvas.getContext('2d');
    this.readFile = readFile; // path below /content -> Uint8Array or null
    this.repaint = repaint; // asks the app for a new frame (a picture finished loading)
    this.graphics = new Map(); // id -> { g, json, rasters: Map(key -> raster), layout, anim }
    this.byJson = new Map(); // json -> the last entry defined with it
    this.images = new Map(); // picture file -> HTMLImageElement (loaded or loading) or null
    this.measurer = document.createElement('canvas').getContext('2d');
    this.metricsCache = new Map();
    this.stageW = 720;
    this.stageH = 1280;
    this.view = { scale: 1, x: 0, y: 0, w: 0, h: 0 };
    this.late = []; // boxes of items whose raster was not ready or a stand-in, drawn again next frame
    this.fullNext = true; // the next frame is drawn whole (the canvas was cleared or resized)
  }

  setStage(w, h) {
    this.stageW = w;
    this.stageH = h;
    this.resize();
  }

  // The canvas takes the page's size in device pixels.
  resize() {
    const dpr = window.devicePixelRatio || 1;
    const cssW = this.canvas.clientWidth || window.innerWidth;
    const cssH = this.canvas.clientHeight || window.innerHeight;
    const pw = Math.max(1, Math.round(cssW * dpr));
    const ph = Math.max(1, Math.round(cssH * dpr));
    // Setting a canvas's size clears it.
    if (this.canvas.width !== pw || this.canvas.height !== ph) this.fullNext = true;
    if (this.canvas.width !== pw) this.canvas.width = pw;
    if (this.canvas.height !== ph) this.canvas.height = ph;
    const scale = Math.min(pw / this.stageW, ph / this.stageH);
    this.view = {
      scale,
      x: Math.round((pw - this.stageW * scale) / 2),
      y: Math.round((ph - this.stageH * scale) / 2),
      w: this.stageW * scale,
      h: this.stageH * scale,
    };
    this.cssScale = dpr;
  }

  // Page (CSS pixel) coordinates to stage coordinates.
  toStage(clientX, clientY) {
    const r = this.canvas.getBoundingClientRect();
    const px = (clientX - r.left) * (this.canvas.width / Math.max(1, r.width));
    const py = (clientY - r.top) * (this.canvas.height / Math.max(1, r.height));
    return [(px - this.view.x) / this.view.scale, (py - this.view.y) / this.view.scale];
  }

  // Stage coordinates to page (CSS pixel) coordinates.
  toPage(x, y) {
    const r = this.canvas.getBoundingClientRect();
    const k = r.width / Math.max(1, this.canvas.width);
    return [r.left + (x * this.view.scale + this.view.x) * k, r.top + (y * this.view.scale + this.view.y) * k];
  }

  // A graphic described again with the same JSON (its node's version moved, what it draws did not;
  // the same picture or card text on another node) shares the rasters and layout already made. Gives
  // what its raster covers in node units (x, y, w, h) and an animation's frame count.
  define(id, json) {
    const same = this.byJson.get(json);
    const g = JSON.parse(json);
    const entry = same && g.kind !== 'animation' ? { g, json, rasters: same.rasters, layout: same.layout } : { g, json, rasters: new Map() };
    this.graphics.set(id, entry);
    if (g.kind !== 'animation') this.byJson.set(json, entry);
    return this.extent(entry);
  }

  extent(entry) {
    const g = entry.g;
    if (g.kind === 'rect' || g.kind === 'ellipse') return [...shapeExtent(g), 0];
    if (g.kind === 'text') {
      if (!g.text || !(g.size > 0)) return [0, 0, 0, 0, 0];
      return [...this.textExtent(entry), 0];
    }
    if (g.kind === 'picture') return [...g.box, 0];
    if (g.kind === 'animation') {
      const a = this.animation(entry);
      return [...g.box, a ? Math.max(1, Math.floor(a.totalFrames)) : 0];
    }
    return [0, 0, 0, 0, 0];
  }

  // A text's raster: the lines' extent, with the box, and a margin for glyphs that reach past their
  // advance.
  textExtent(entry) {
    const g = entry.g;
    const l = this.textLayout(entry);
    const pad = g.size / 2;
    let x0 = g.box[0];
    let x1 = g.box[0] + g.box[2];
    for (const line of l.lines) {
      x0 = Math.min(x0, line.x);
      x1 = Math.max(x1, line.x + line.width);
    }
    const y0 = Math.min(g.box[1], l.top);
    const y1 = Math.max(g.box[1] + g.box[3], l.top + l.height);
    return [x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad];
  }

  measure(font, text) {
    this.measurer.font = font;
    return this.measurer.measureText(text).width;
  }

  metrics(font) {
    let m = this.metricsCache.get(font);
    if (!m) {
      this.measurer.font = font;
      const t = this.measurer.measureText('Ag');
      m = { ascent: t.fontBoundingBoxAscent, descent: t.fontBoundingBoxDescent };
      this.metricsCache.set(font, m);
    }
    return m;
  }

  textLayout(entry) {
    if (!entry.layout) {
      entry.layout = layOutText(entry.g, (f, s) => this.measure(f, s), (f) => this.metrics(f));
    }
    return entry.layout;
  }

  // The canvas for the frame's damage: its size in pixels and the stage's scale and offset in it.
  viewNumbers() {
    const v = this.view;
    return [this.canvas.width, this.canvas.height, v.scale, v.x, v.y];
  }

  // Paints one frame; `items` holds one record per item (the fields of boundary.js: the graphic's
  // number, its transform, opacity, animation frame, and the box it covers in canvas pixels). The
  // canvas keeps the last frame: only the damaged region is cleared and drawn again, every item that
  // meets it in order, clipped to it. The region is `rects` (4 numbers each, whole canvas pixels) or
  // the whole canvas when `full`, with the boxes of items whose raster was not ready (or was a
  // stand-in) when they were last drawn. True while a stand-in raster waits to be replaced.
  paint(items, rects, full) {
    const F = this.fields();
    full = full || this.fullNext;
    this.fullNext = false;
    let areas = null;
    if (!full) {
      areas = this.late;
      for (let i = 0; i + 4 <= rects.length; i += 4) areas.push([rects[i], rects[i + 1], rects[i + 2], rects[i + 3]]);
    }
    this.late = [];
    if (areas) areas = disjoint(areas);
    const seen = new Set();
    for (let o = 0; o < items.length; o += F.stride) seen.add(items[o + F.id]);
    for (const id of this.graphics.keys()) {
      if (!seen.has(id)) this.forget(id);
    }
    this.inexact = false;
    if (full || areas.length) this.draw(this.ctx, items, areas, false);
    // A raster of another density stood in while a scale changed: the next frame makes it exact.
    return this.inexact;
  }

  // Draws the items of a frame that meet `areas` (canvas pixel rectangles; null: the whole canvas)
  // onto `ctx`, one rectangle at a time (clipped to a single rectangle, shapes come out exactly as
  // in a full repaint; a clip made of several differs at antialiased edges). `replay` (a full repaint
  // of the frame just painted, into another canvas) reuses the rasters shown and records nothing.
  draw(ctx, items, areas, replay) {
    const saved = this.ctx;
    this.ctx = ctx;
    const late = new Set();
    for (const area of areas || [null]) this.drawArea(ctx, items, area, replay, late);
    this.ctx = saved;
  }

  drawArea(ctx, items, area, replay, late) {
    const F = this.fields();
    const v = this.view;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.save();
    if (area) {
      ctx.beginPath();
      ctx.rect(area[0], area[1], area[2], area[3]);
      ctx.clip();
    }
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
    ctx.beginPath();
    ctx.rect(v.x, v.y, Math.round(v.w), Math.round(v.h));
    ctx.clip();
    ctx.fillStyle = '#fff';
    ctx.fillRect(v.x, v.y, Math.round(v.w), Math.round(v.h));
    for (let i = 0, o = 0; o < items.length; i++, o += F.stride) {
      const entry = this.graphics.get(items[o + F.id]);
      if (!entry) continue;
      const box = [items[o + F.boxX], items[o + F.boxY], items[o + F.boxW], items[o + F.boxH]];
      if (area && !meets(area, box)) continue;
      // Node units to device pixels.
      const m = [
        items[o + F.a] * v.scale,
        items[o + F.b] * v.scale,
        items[o + F.c] * v.scale,
        items[o + F.d] * v.scale,
        items[o + F.tx] * v.scale + v.x,
        items[o + F.ty] * v.scale + v.y,
      ];
      const alpha = Math.max(0, Math.min(1, items[o + F.alpha]));
      if (alpha <= 0) continue;
      ctx.globalAlpha = alpha;
      const g = entry.g;
      if (g.kind === 'rect' && !(g.radius > 0) && !stroked(g) && m[1] === 0 && m[2] === 0) {
        this.fillRect(g, m);
      } else if (g.kind === 'rect' || g.kind === 'ellipse' || g.kind === 'text' || g.kind === 'picture' || g.kind === 'animation') {
        const density = Math.round(Math.max(Math.hypot(m[0], m[1]), Math.hypot(m[2], m[3])) * 4096) / 4096;
        if (!(density > 1e-6)) continue;
        if (g.kind === 'animation' && !this.animation(entry)) continue;
        const frame = Math.max(0, items[o + F.frame]);
        let raster;
        if (replay) {
          raster = g.kind !== 'animation' && entry.shown ? entry.shown : this.rasterise(entry, density, frame);
        } else {
          const wasInexact = this.inexact;
          this.inexact = false;
          raster = this.raster(entry, density, frame);
          // Not ready (a picture still decoding) or a stand-in: its box is drawn again next frame.
          if ((raster === null || this.inexact) && !late.has(i)) {
            late.add(i);
            this.late.push(pixelsAround(box));
          }
          this.inexact = this.inexact || wasInexact;
          entry.shown = raster || undefined;
        }
        if (raster && raster.canvas) this.place(raster, m);
      }
    }
    ctx.restore();
  }

  forget(id) {
    const entry = this.graphics.get(id);
    if (entry && entry.anim) entry.anim.player.destroy();
    if (entry && this.byJson.get(entry.json) === entry) this.byJson.delete(entry.json);
    this.graphics.delete(id);
  }

  // A plain rectangle, upright: filled directly (its edges are the same under any clip rectangle).
  fillRect(g, m) {
    const [x, y, w, h] = g.box;
    if (!(w > 0 && h > 0) || !(g.fill[3] > 0)) return;
    this.ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    this.ctx.fillStyle = rgba(g.fill);
    this.ctx.fillRect(x, y, w, h);
  }

  // Any other shape is rasterised like a text: a path's antialiased edge comes out differently where
  // a clip rectangle cuts it, a copied raster's does not, so a frame drawn in damaged rectangles
  // matches one drawn whole.
  rasteriseShape(g, density) {
    const [x, y, w, h] = g.box;
    if (!(w > 0 && h > 0)) return { canvas: null };
    const s = this.surface(shapeExtent(g), density);
    const ctx = s.ctx;
    ctx.beginPath();
    if (g.kind === 'ellipse') ctx.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
    else if (g.radius > 0) ctx.roundRect(x, y, w, h, Math.min(g.radius, w / 2, h / 2));
    else ctx.rect(x, y, w, h);
    if (g.fill[3] > 0) {
      ctx.fillStyle = rgba(g.fill);
      ctx.fill();
    }
    if (stroked(g)) {
      ctx.strokeStyle = rgba(g.stroke);
      ctx.lineWidth = g.strokeWidth;
      ctx.stroke();
    }
    return s;
  }

  // A raster: { canvas, ox, oy, density } with its origin in node units (canvas null: nothing to
  // draw), or null while it is not ready. Kept per density (and
  // animation frame) until the graphic changes; while a scale changes, one within a quarter of the
  // wanted density is reused.
  raster(entry, density, frame) {
    const key = entry.g.kind === 'animation' ? 'f' + frame : 'd';
    let r = entry.rasters.get(key);
    // The scale stands still when this frame asks for the density the last one asked for.
    const settled = entry.lastDensity === density;
    entry.lastDensity = density;
    const near = r && Math.abs(r.density - density) < density / 4 && entry.g.kind !== 'animation' && !settled;
    if (near) this.inexact = true;
    if (r && (r.density === density || near)) return r;
    if (entry.g.kind === 'animation') entry.rasters.clear();
    r = this.rasterise(entry, density, frame);
    if (r === undefined) return null; // not ready yet (a picture still loading)
    entry.rasters.set(key, r);
    return r;
  }

  rasterise(entry, density, frame) {
    const g = entry.g;
    if (g.kind === 'text') return this.rasteriseText(entry, density);
    if (g.kind === 'rect' || g.kind === 'ellipse') return this.rasteriseShape(g, density);
    if (g.kind === 'picture') return this.rasterisePicture(g, density);
    return this.rasteriseAnimation(entry, density, frame);
  }

  surface(box, density) {
    const left = Math.floor(box[0] * density);
    const top = Math.floor(box[1] * density);
    const right = Math.ceil((box[0] + box[2]) * density);
    const bottom = Math.ceil((box[1] + box[3]) * density);
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, right - left);
    canvas.height = Math.max(1, bottom - top);
    const ctx = canvas.getContext('2d');
    ctx.setTransform(density, 0, 0, density, -left, -top);
    return { canvas, ctx, ox: left / density, oy: top / density, density };
  }

  rasteriseText(entry, density) {
    const g = entry.g;
    if (!g.text || !(g.size > 0)) return { canvas: null };
    const l = this.textLayout(entry);
    const s = this.surface(this.textExtent(entry), density);
    s.ctx.font = l.font;
    s.ctx.direction = l.rtl ? 'rtl' : 'ltr';
    s.ctx.textAlign = 'left';
    s.ctx.textBaseline = 'alphabetic';
    s.ctx.fillStyle = rgba(g.color);
    for (const line of l.lines) s.ctx.fillText(line.drawn, line.x, line.baseline);
    return s;
  }

  rasterisePicture(g, density) {
    const [, , w, h] = g.box;
    if (!(w > 0 && h > 0)) return { canvas: null };
    const img = this.image(g.file);
    if (img === null) return { canvas: null };
    if (!img.complete || !img.naturalWidth) return undefined;
    const s = this.surface(g.box, density);
    // The document's own aspect is kept, centred in the box.
    const k = Math.min(w / img.naturalWidth, h / img.naturalHeight);
    const dw = img.naturalWidth * k;
    const dh = img.naturalHeight * k;
    s.ctx.drawImage(img, g.box[0] + (w - dw) / 2, g.box[1] + (h - dh) / 2, dw, dh);
    return s;
  }

  image(file) {
    if (this.images.has(file)) return this.images.get(file);
    const bytes = this.readFile(file);
    if (!bytes) {
      this.images.set(file, null);
      return null;
    }
    const img = new Image();
    img.onload = () => this.repaint();
    img.onerror = () => {
      this.images.set(file, null);
      console.warn('morur: picture ' + file + ' does not draw');
    };
    img.src = URL.createObjectURL(new Blob([bytes], { type: 'image/svg+xml' }));
    this.images.set(file, img);
    return img;
  }

  // Decodes every picture of the content (`files`: their paths); resolves when all are ready.
  preload(files) {
    return Promise.all(
      files.map((f) => {
        const img = this.image(f);
        if (!img || img.complete) return null;
        return new Promise((resolve) => {
          img.addEventListener('load', resolve);
          img.addEventListener('error', resolve);
        });
      }),
    );
  }

  animation(entry) {
    if (entry.anim !== undefined) return entry.anim;
    entry.anim = null;
    const bytes = this.readFile(entry.g.path);
    if (!bytes || typeof globalThis.lottie === 'undefined') return null;
    try {
      const data = JSON.parse(new TextDecoder().decode(bytes));
      const canvas = document.createElement('canvas');
      const ctx = canvas.getContext('2d');
      const player = globalThis.lottie.loadAnimation({
        renderer: 'canvas',
        loop: false,
        autoplay: false,
        animationData: data,
        rendererSettings: { context: ctx, clearCanvas: true, preserveAspectRatio: 'xMidYMid meet' },
      });
      entry.anim = { player, canvas, ctx, totalFrames: player.totalFrames };
      if (!player.isLoaded) player.addEventListener('DOMLoaded', () => this.repaint());
    } catch (e) {
      console.warn('morur: animation ' + entry.g.path + ' does not play: ' + e);
    }
    return entry.anim;
  }

  rasteriseAnimation(entry, density, frame) {
    const a = entry.anim;
    const [x, y, w, h] = entry.g.box;
    if (!(w > 0 && h > 0)) return { canvas: null };
    const pw = Math.max(1, Math.round(w * density));
    const ph = Math.max(1, Math.round(h * density));
    if (a.canvas.width !== pw || a.canvas.height !== ph) {
      a.canvas.width = pw;
      a.canvas.height = ph;
      a.player.resize();
    }
    if (!a.player.isLoaded) return undefined; // drawn once it has loaded (it asks for a frame then)
    a.player.goToAndStop(frame, true);
    return { canvas: a.canvas, ox: x, oy: y, density };
  }

  // Copies a raster to the canvas through `m` (node units to device pixels); a placement that only
  // moves by a fraction of a pixel is snapped to whole pixels.
  place(r, m) {
    const k = 1 / r.density;
    let t = [m[0] * k, m[1] * k, m[2] * k, m[3] * k, m[0] * r.ox + m[2] * r.oy + m[4], m[1] * r.ox + m[3] * r.oy + m[5]];
    if (Math.abs(t[0] - 1) < 1e-4 && Math.abs(t[3] - 1) < 1e-4 && Math.abs(t[1]) < 1e-6 && Math.abs(t[2]) < 1e-6) {
      t = [1, 0, 0, 1, Math.round(t[4]), Math.round(t[5])];
    }
    this.ctx.setTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
    this.ctx.drawImage(r.canvas, 0, 0);
  }
}

function stroked(g) {
  return g.stroke[3] > 0 && g.strokeWidth > 0;
}

// What a shape covers: its box, half its stroke and a pixel's margin (at density 1) around it.
function shapeExtent(g) {
  const pad = (stroked(g) ? g.strokeWidth / 2 : 0) + 1;
  return [g.box[0] - pad, g.box[1] - pad, g.box[2] + 2 * pad, g.box[3] + 2 * pad];
}

// Whether canvas rectangle `r` and box `b` (x, y, w, h) overlap.
function meets(r, b) {
  return b[2] > 0 && b[3] > 0 && b[0] < r[0] + r[2] && r[0] < b[0] + b[2] && b[1] < r[1] + r[3] && r[1] < b[1] + b[3];
}

// Rectangles that overlap or touch are merged into their union: each canvas pixel is then drawn once.
function disjoint(rects) {
  const out = [];
  for (let r of rects) {
    for (let i = 0; i < out.length; ) {
      const o = out[i];
      if (r[0] <= o[0] + o[2] && o[0] <= r[0] + r[2] && r[1] <= o[1] + o[3] && o[1] <= r[1] + r[3]) {
        const x = Math.min(r[0], o[0]);
        const y = Math.min(r[1], o[1]);
        r = [x, y, Math.max(r[0] + r[2], o[0] + o[2]) - x, Math.max(r[1] + r[3], o[1] + o[3]) - y];
        out.splice(i, 1);
        i = 0;
      } else {
        i++;
      }
    }
    out.push(r);
  }
  return out;
}

// Box `b` in whole canvas pixels, two more on each side for filtering and antialiasing.
function pixelsAround(b) {
  const x = Math.floor(b[0]) - 2;
  const y = Math.floor(b[1]) - 2;
  return [x, y, Math.ceil(b[0] + b[2]) + 2 - x, Math.ceil(b[1] + b[3]) + 2 - y];
}

function rgba(c) {
  return 'rgba(' + c[0] + ',' + c[1] + ',' + c[2] + ',' + c[3] / 255 + ')';
}
