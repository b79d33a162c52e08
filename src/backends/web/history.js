// The app's screens as the browser's history, off handheld devices: one entry per Back step from the
// title screen (each entry's state holds its depth), the screen's name in the URL's hash
// (#lesson-100, #subject-olom; none on the title screen). The browser's Back, and the phone's back
// gesture, go back one entry, and the app goes back one step with it; from the title screen they
// leave the site, as the platform does. What the app does by itself (a close button, a lesson
// opened, the menu's home button) is followed: deeper screens push entries, shallower ones go back
// to theirs. A link or a reload with a hash shows that screen once the start page is done; nothing is
// stored.
// The app tells its screen as { depth, name } (App::screen); `back` is its Back key, `open` shows a
// named screen.
export class ScreenHistory {
  constructor({ screen, back, open }) {
    this.screen = screen;
    this.back = back;
    this.open = open;
    // The depth of the entry the browser shows now (a reload keeps it in the entry's state).
    const state = history.state;
    this.depth = state && Number.isInteger(state.morur) ? state.morur : 0;
    history.replaceState({ morur: this.depth }, '');
    // The screen the address names, shown once the app has left its start page.
    const hash = decodeURIComponent(location.hash.slice(1));
    this.pending = hash && hash !== 'title' ? hash : null;
    this.awaiting = null; // the depth a history.go of our own is on its way to
    this.syncing = false;
    window.addEventListener('popstate', (e) => this.popped(e.state));
  }

  // The address of a screen: the page's own, with the screen's name as its hash.
  static address(name) {
    const base = location.pathname + location.search;
    return name === 'title' ? base : base + '#' + encodeURIComponent(name);
  }

  // Brings the history in step with the app; called after every call into it.
  sync() {
    if (this.syncing) return;
    this.syncing = true;
    try {
      let s = this.screen();
      if (s.name === 'start') return;
      if (this.pending !== null) {
        const name = this.pending;
        this.pending = null;
        if (name !== s.name) this.open(name);
        s = this.screen();
      }
      if (this.awaiting !== null) return;
      const address = ScreenHistory.address(s.name);
      if (s.depth > this.depth) {
        while (this.depth < s.depth) history.pushState({ morur: ++this.depth }, '', address);
      } else if (s.depth < this.depth) {
        this.awaiting = s.depth;
        history.go(s.depth - this.depth);
      } else if (location.pathname + location.search + location.hash !== address) {
        history.replaceState({ morur: this.depth }, '', address);
      }
    } finally {
      this.syncing = false;
    }
  }

  popped(state) {
    const to = state && Number.isInteger(state.morur) ? state.morur : 0;
    if (this.awaiting !== null) {
      // Our own way back has arrived (or the pupil's Back came in between: the app is followed).
      this.awaiting = null;
      this.depth = to;
      this.sync();
      return;
    }
    if (to < this.depth) {
      const steps = this.depth - to;
      this.depth = to;
      for (let i = 0; i < steps; i++) this.back();
    } else if (to > this.depth) {
      // Forward: the app cannot go forward, so the history goes back to where the app is.
      this.awaiting = this.depth;
      history.go(this.depth - to);
      return;
    }
    this.sync();
  }
}
