// Painter: the app's frames on a Canvas2D canvas at the device's pixel ratio. The module builds each
// frame (web_painter.cpp, through the same frame step as the native painters): it asks the page
// for a graphic's raster at a density (and animation frame) when it needs a new one, and then hands
// over per frame the items to draw, each a plain rectangle to fill or a raster to copy through its
// placement, with the damaged region it computed. The page only draws: the stage is fitted into the
// canvas (scaled to fit, centred, black bars left over) and cleared to white; the canvas keeps the
// last frame, and each frame draws again only inside the region, the background and every item
// meeting it, in order. Texts are laid out by text_layout.js; SVG pictures are drawn by the browser
// from the content's bytes; animations are played by lottie-web on a canvas of their own (the
// player's script is loaded when the first animation is drawn, and is the one name the page takes
// from the window: `lottie`). What a raster was made from (a text's layout, a decoded picture, an
// animation's player) is kept only while a raster made from it is drawn.
import { layout as layOutText } from './text_layout.js';

export class Painter {
  // `fields()` names the places of the frame record (boundary.js), once the module runs.
  constructor(canvas, readFile, repaint, fields) {
    this.canvas = canvas;
    this.fields = fields;
    this.ctx = canvas.getContext('2d');
    this.readFile = readFile; // path below /content -> Uint8Array or null
    this.repaint = repaint; // asks the app for a new frame (a picture finished loading)
    this.rasters = new Map(); // number -> { canvas, ox, oy, density }, as long as the module keeps it
    this.nextRaster = 1;
    this.layouts = new Map(); // a text graphic's JSON -> its layout
    this.players = new Map(); // animation file -> { player, canvas } or null when it does not play
    this.uses = new Map(); // what rasters were made from ('text' JSON, picture or animation file) -> how many are kept
    this.unused = new Set(); // of those, the ones whose last raster was dropped in this frame
    this.lottieState = null; // lottie-web's script: 'loading', 'failed', or null (not asked for, or run)
    this.images = new Map(); // picture file -> HTMLImageElement (loaded or loading) or null
    this.measurer = document.createElement('canvas').getContext('2d');
    this.metricsCache = new Map();
    this.stageW = 720;
    this.stageH = 1280;
    this.view = { scale: 1, x: 0, y: 0, w: 0, h: 0 };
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

  // The module asks for a raster of the graphic described by `json` at `density` pixels per node
  // unit (and, for an animation, its frame). Gives [number, x, y, width, height, state]: the
  // raster's number, its origin in node units and its size in pixels; state 1 when it is ready,
  // 0 when there is nothing to draw, 2 while it is not ready (a picture decoding, a player loading:
  // the page asks for a frame when it is, and the module asks again).
  rasterize(json, density, frame) {
    const g = JSON.parse(json);
    const r = this.rasterise(g, json, density, frame);
    if (r === undefined) return [0, 0, 0, 0, 0, 2];
    if (!r.canvas) return [0, 0, 0, 0, 0, 0];
    const id = this.nextRaster++;
    r.source = g.kind === 'text' ? 'text ' + json : g.kind === 'picture' ? 'picture ' + g.file : g.kind === 'animation' ? 'animation ' + g.path : null;
    if (r.source) this.uses.set(r.source, (this.uses.get(r.source) || 0) + 1);
    this.rasters.set(id, r);
    return [id, r.ox, r.oy, r.canvas.width, r.canvas.height, 1];
  }

  // The module no longer draws raster `id`. What no kept raster is made from any more is let go
  // once the frame is painted (a raster made again in the same frame, at another density or for
  // the next page, keeps it).
  drop(id) {
    const r = this.rasters.get(id);
    this.rasters.delete(id);
    if (!r || !r.source) return;
    this.uses.set(r.source, this.uses.get(r.source) - 1);
    if (this.uses.get(r.source) <= 0) this.unused.add(r.source);
  }

  release() {
    for (const source of this.unused) {
      if (this.uses.get(source) > 0) continue;
      this.uses.delete(source);
      const [kind, ...rest] = source.split(' ');
      const key = rest.join(' ');
      if (kind === 'text') {
        this.layouts.delete(key);
      } else if (kind === 'picture') {
        const img = this.images.get(key);
        if (img) URL.revokeObjectURL(img.src);
        this.images.delete(key);
      } else if (this.players.get(key)) {
        this.players.get(key).player.destroy();
        this.players.delete(key);
      }
    }
    this.unused.clear();
  }

  // How many frames the animation in `file` has (0: it does not play here), as its player counts
  // them (out point less in point), read from the file without the player.
  animationFrames(file) {
    const data = this.animationData(file);
    return data ? Math.max(1, Math.floor(data.op - data.ip)) : 0;
  }

  animationData(file) {
    const bytes = this.readFile(file);
    if (!bytes) return null;
    try {
      const data = JSON.parse(new TextDecoder().decode(bytes));
      return Number.isFinite(data.op - data.ip) ? data : null;
    } catch (e) {
      console.warn('morur: animation ' + file + ' does not play: ' + e);
      return null;
    }
  }

  // lottie-web, loaded when first asked for: the player's global, or undefined while its script
  // loads (a frame is asked for when it has), or null when it did not load.
  lottiePlayer() {
    if (globalThis.lottie) return globalThis.lottie;
    if (this.lottieState === 'failed') return null;
    if (this.lottieState !== 'loading') {
      this.lottieState = 'loading';
      const script = document.createElement('script');
      script.src = 'lottie.min.js';
      script.onload = () => this.repaint();
      script.onerror = () => {
        this.lottieState = 'failed';
        console.warn('morur: the animation player did not load');
        this.repaint();
      };
      document.head.appendChild(script);
    }
    return undefined;
  }

  // A text's raster: the lines' extent, with the box, and a margin for glyphs that reach past their
  // advance.
  textExtent(g, l) {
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

  // The layout of text graphic `g` (kept per description: rasters at other densities share it).
  textLayout(g, json = JSON.stringify(g)) {
    let l = this.layouts.get(json);
    if (!l) {
      l = layOutText(g, (f, s) => this.measure(f, s), (f) => this.metrics(f));
      this.layouts.set(json, l);
    }
    return l;
  }

  // The canvas for the frame's damage: its size in pixels and the stage's scale and offset in it.
  viewNumbers() {
    const v = this.view;
    return [this.canvas.width, this.canvas.height, v.scale, v.x, v.y];
  }

  // Paints one frame; `items` holds one record per item (the fields of boundary.js): a plain
  // rectangle (raster 0) with its colour, or a raster with its placement (raster pixels to canvas
  // pixels) and opacity, each with the box it covers in canvas pixels. The canvas keeps the last
  // frame: only the damaged region, `rects` (4 numbers each, whole canvas pixels, apart), is cleared
  // and drawn again, or the whole canvas when `full` (or when the canvas was cleared since).
  paint(items, rects, full) {
    full = full || this.fullNext;
    this.fullNext = false;
    if (full) {
      this.draw(this.ctx, items, null);
    } else {
      const areas = [];
      for (let i = 0; i + 4 <= rects.length; i += 4) areas.push([rects[i], rects[i + 1], rects[i + 2], rects[i + 3]]);
      if (areas.length) this.draw(this.ctx, items, areas);
    }
    this.release();
  }

  // Draws the items of a frame that meet `areas` (canvas pixel rectangles; null: the whole canvas)
  // onto `ctx`, one rectangle at a time (clipped to a single rectangle, shapes come out exactly as
  // in a full repaint; a clip made of several differs at antialiased edges).
  draw(ctx, items, areas) {
    for (const area of areas || [null]) this.drawArea(ctx, items, area);
  }

  drawArea(ctx, items, area) {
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
    for (let o = 0; o + F.stride <= items.length; o += F.stride) {
      const box = [items[o + F.boxX], items[o + F.boxY], items[o + F.boxW], items[o + F.boxH]];
      if (area && !meets(area, box)) continue;
      const id = items[o + F.raster];
      if (id === 0) {
        // A plain upright rectangle, filled directly (its edges are the same under any clip
        // rectangle); its colour carries its opacity.
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = 1;
        ctx.fillStyle = rgba([items[o + F.red], items[o + F.green], items[o + F.blue], items[o + F.opacity]]);
        ctx.fillRect(box[0], box[1], box[2], box[3]);
        continue;
      }
      const r = this.rasters.get(id);
      if (!r) continue;
      ctx.globalAlpha = Math.max(0, Math.min(1, items[o + F.alpha]));
      ctx.setTransform(items[o + F.a], items[o + F.b], items[o + F.c], items[o + F.d], items[o + F.tx], items[o + F.ty]);
      ctx.drawImage(r.canvas, 0, 0);
    }
    ctx.restore();
  }

  // A raster: { canvas, ox, oy, density } with its origin in node units (canvas null: nothing to
  // draw), or undefined while it is not ready.
  rasterise(g, json, density, frame) {
    if (g.kind === 'text') return this.rasteriseText(g, json, density);
    if (g.kind === 'rect' || g.kind === 'ellipse') return this.rasteriseShape(g, density);
    if (g.kind === 'picture') return this.rasterisePicture(g, density);
    if (g.kind === 'animation') return this.rasteriseAnimation(g, density, frame);
    return { canvas: null };
  }

  // Any shape but a plain upright rectangle is rasterised like a text: a path's antialiased edge
  // comes out differently where a clip rectangle cuts it, a copied raster's does not, so a frame
  // drawn in damaged rectangles matches one drawn whole.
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

  rasteriseText(g, json, density) {
    if (!g.text || !(g.size > 0)) return { canvas: null };
    const l = this.textLayout(g, json);
    const s = this.surface(this.textExtent(g, l), density);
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
      this.repaint();
    };
    img.src = URL.createObjectURL(new Blob([bytes], { type: 'image/svg+xml' }));
    this.images.set(file, img);
    return img;
  }

  // Decodes the pictures in `files` (paths below the content) and keeps them from then on, and
  // loads the animation player; resolves when all are ready (tests show every screen at once).
  preload(files) {
    for (const f of files) this.uses.set('picture ' + f, Infinity);
    const player = new Promise((resolve) => {
      const wait = () => (this.lottiePlayer() === undefined ? setTimeout(wait, 10) : resolve());
      wait();
    });
    return Promise.all([
      player,
      ...files.map((f) => {
        const img = this.image(f);
        if (!img || img.complete) return null;
        return new Promise((resolve) => {
          img.addEventListener('load', resolve);
          img.addEventListener('error', resolve);
        });
      }),
    ]);
  }

  // The player of the animation in `file`, made once, null when it does not play, undefined while
  // lottie-web loads.
  player(file) {
    if (this.players.has(file)) return this.players.get(file);
    const lottie = this.lottiePlayer();
    if (lottie === undefined) return undefined;
    this.players.set(file, null);
    const data = lottie && this.animationData(file);
    if (!data) return null;
    try {
      const canvas = document.createElement('canvas');
      const ctx = canvas.getContext('2d');
      const player = lottie.loadAnimation({
        renderer: 'canvas',
        loop: false,
        autoplay: false,
        animationData: data,
        rendererSettings: { context: ctx, clearCanvas: true, preserveAspectRatio: 'xMidYMid meet' },
      });
      if (!player.isLoaded) player.addEventListener('DOMLoaded', () => this.repaint());
      this.players.set(file, { player, canvas });
    } catch (e) {
      console.warn('morur: animation ' + file + ' does not play: ' + e);
    }
    return this.players.get(file);
  }

  // A frame of an animation, copied from its player's canvas into a raster of its own.
  rasteriseAnimation(g, density, frame) {
    const a = this.player(g.path);
    const [x, y, w, h] = g.box;
    if (a === undefined) return undefined; // drawn once the player has loaded (it asks for a frame then)
    if (!a || !(w > 0 && h > 0)) return { canvas: null };
    const pw = Math.max(1, Math.round(w * density));
    const ph = Math.max(1, Math.round(h * density));
    if (a.canvas.width !== pw || a.canvas.height !== ph) {
      a.canvas.width = pw;
      a.canvas.height = ph;
      a.player.resize();
    }
    if (!a.player.isLoaded) return undefined; // drawn once it has loaded (it asks for a frame then)
    a.player.goToAndStop(Math.max(0, frame), true);
    const canvas = document.createElement('canvas');
    canvas.width = pw;
    canvas.height = ph;
    canvas.getContext('2d').drawImage(a.canvas, 0, 0);
    return { canvas, ox: x, oy: y, density };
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

function rgba(c) {
  return 'rgba(' + c[0] + ',' + c[1] + ',' + c[2] + ',' + c[3] / 255 + ')';
}
