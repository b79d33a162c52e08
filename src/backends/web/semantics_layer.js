// The semantics layer: real elements over the canvas, made from the app's semantics tree, so that a
// screen reader reads and works the app. The module sends what changed after each painted frame
// (web_semantics.hpp); each node becomes an element with its ARIA role and name, `lang` and `dir`
// for its words, placed over its box (touch exploration finds it where it is drawn). The layer is
// transparent and lets every pointer through to the canvas, so nothing changes for a pupil who
// sees the screen. Focus goes both ways: the app's key navigation moves the element focus, and a
// screen reader that moves its focus moves the app's. A screen reader's activation (a click on an
// element) is the app's press and release at the node's centre. A polite live region says what a
// seeing pupil sees change.
// Depends on: the painter (stage to page coordinates) and the module's two entries for activation
// and focus, handed in by app.js.

const ROLE_DESCRIPTIONS = { card: 'کارت', slot: 'جای کارت' };

export class SemanticsLayer {
  // `root`: the element to fill; `toPage(x, y)`: stage units to page pixels; `activate(id)`,
  // `focus(id)`: the module's entries.
  constructor(root, toPage, activate, focus) {
    this.root = root;
    this.toPage = toPage;
    this.activate = activate;
    this.focus = focus;
    this.nodes = new Map(); // id -> { data, el }
    this.order = [];
    this.live = document.createElement('div');
    this.live.className = 'live';
    this.live.setAttribute('aria-live', 'polite');
    this.live.setAttribute('role', 'status');
    this.tree = document.createElement('div');
    this.tree.className = 'tree';
    root.append(this.tree, this.live);
    this.focusing = false; // the app moves the element focus: not news for the app
    this.tree.addEventListener('focusin', (e) => {
      if (this.focusing) return;
      const id = Number(e.target.dataset.id);
      if (id) this.focus(id);
    });
    // The app takes the keys (app.js hands them to its key navigation): a focused element's own
    // click on Space would press twice.
    this.tree.addEventListener('keyup', (e) => {
      if (e.key === ' ') e.preventDefault();
    });
    this.tree.addEventListener('click', (e) => {
      const el = e.target.closest('[data-id]');
      if (!el) return;
      e.preventDefault();
      this.activate(Number(el.dataset.id));
    });
  }

  // One message of the module: { changed, removed, order, say }.
  apply(json) {
    const m = JSON.parse(json);
    for (const id of m.removed) {
      const n = this.nodes.get(id);
      if (n) n.el.remove();
      this.nodes.delete(id);
    }
    for (const data of m.changed) this.put(data);
    if (m.order.length) this.arrange(m.order);
    // Only what changed moves (a dragged card, say), and what a moved dialog or list holds.
    const moved = new Set(m.changed.map((d) => d.id));
    for (const n of this.nodes.values()) {
      if (n.data.parent && moved.has(n.data.parent)) moved.add(n.data.id);
    }
    this.place(moved);
    this.follow();
    if (m.say.length) this.say(m.say.join('. '));
  }

  put(data) {
    let n = this.nodes.get(data.id);
    if (!n || n.data.role !== data.role) {
      if (n) n.el.remove();
      n = { data, el: this.make(data.role) };
      n.el.dataset.id = String(data.id);
      this.nodes.set(data.id, n);
    }
    n.data = data;
    const el = n.el;
    const lang = data.rtl ? 'fa' : 'en';
    el.lang = lang;
    el.dir = data.rtl ? 'rtl' : 'ltr';
    switch (data.role) {
      case 'button':
        el.textContent = data.name;
        break;
      case 'switch':
        el.textContent = data.name;
        el.setAttribute('aria-checked', data.checked === 1 ? 'true' : 'false');
        break;
      case 'card':
      case 'slot': {
        el.textContent = data.name;
        const state = [];
        if (data.role === 'card') {
          el.setAttribute('aria-pressed', data.picked ? 'true' : 'false');
          if (data.lies) state.push('روی ' + data.lies);
        } else {
          state.push(data.lies ? 'با ' + data.lies : 'خالی');
        }
        if (data.marks) state.push(data.marks);
        if (state.length) el.setAttribute('aria-description', state.join('، '));
        else el.removeAttribute('aria-description');
        break;
      }
      case 'picture':
        el.setAttribute('aria-label', data.name);
        break;
      case 'dialog':
      case 'list':
        if (data.name) el.setAttribute('aria-label', data.name);
        else el.removeAttribute('aria-label');
        break;
      default:
        el.textContent = data.name;
    }
  }

  make(role) {
    let el;
    switch (role) {
      case 'button':
      case 'switch':
      case 'card':
      case 'slot':
        el = document.createElement('button');
        el.type = 'button';
        el.tabIndex = -1; // the app's key navigation moves the focus, not the browser's Tab
        if (role === 'switch') el.setAttribute('role', 'switch');
        if (ROLE_DESCRIPTIONS[role]) el.setAttribute('aria-roledescription', ROLE_DESCRIPTIONS[role]);
        break;
      case 'heading':
        el = document.createElement('h2');
        break;
      case 'picture':
        el = document.createElement('div');
        el.setAttribute('role', 'img');
        break;
      case 'dialog':
        el = document.createElement('div');
        el.setAttribute('role', 'dialog');
        el.setAttribute('aria-modal', 'true');
        break;
      case 'list':
        el = document.createElement('div');
        el.setAttribute('role', 'list');
        break;
      default:
        el = document.createElement('p');
    }
    return el;
  }

  // The elements in reading order, each inside its dialog or list (a list's items as list items).
  arrange(order) {
    this.order = order;
    for (const id of order) {
      const n = this.nodes.get(id);
      if (!n) continue;
      const parent = n.data.parent ? this.nodes.get(n.data.parent) : null;
      let into = parent ? parent.el : this.tree;
      let item = n.el;
      if (parent && parent.data.role === 'list') {
        item = n.item || (n.item = document.createElement('div'));
        item.setAttribute('role', 'listitem');
        item.append(n.el);
      }
      into.append(item); // appending moves an element to the end: the order comes out as given
    }
  }

  // Each element over its box (page pixels; a dialog's or list's children relative to it); only
  // those of `ids` when given.
  place(ids = null) {
    for (const { data, el } of this.nodes.values()) {
      if (ids && !ids.has(data.id)) continue;
      const [x0, y0] = this.toPage(data.box[0], data.box[1]);
      const [x1, y1] = this.toPage(data.box[0] + data.box[2], data.box[1] + data.box[3]);
      let ox = 0;
      let oy = 0;
      const parent = data.parent ? this.nodes.get(data.parent) : null;
      if (parent) [ox, oy] = this.toPage(parent.data.box[0], parent.data.box[1]);
      const s = el.style;
      s.left = `${x0 - ox}px`;
      s.top = `${y0 - oy}px`;
      s.width = `${Math.max(1, x1 - x0)}px`;
      s.height = `${Math.max(1, y1 - y0)}px`;
    }
  }

  // The element of the node the app's key navigation holds takes the element focus.
  follow() {
    const focused = [...this.nodes.values()].find((n) => n.data.focused);
    if (!focused || document.activeElement === focused.el) return;
    this.focusing = true;
    try {
      focused.el.focus({ preventScroll: true });
    } finally {
      this.focusing = false;
    }
  }

  // The live region says `text`: a new line (the same text twice is said twice); the oldest go.
  say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    this.live.append(line);
    while (this.live.childElementCount > 8) this.live.firstElementChild.remove();
  }

  // The page was resized: the boxes move with the canvas.
  relayout() {
    this.place();
  }
}
