// The page over content an author is editing (opened with ?watch under `make serve WATCH=1`): it
// reads watch.json, which scripts/watch-web writes after each change. A new version without errors
// loads the page again, on the screen it showed; errors show over the page, as the window shows
// them, until a later version has none. No offline copy is kept, so a reload always gets the build
// just made.

const POLL_MS = 500;

function panel() {
  let p = document.getElementById('content-errors');
  if (!p) {
    p = document.createElement('pre');
    p.id = 'content-errors';
    p.setAttribute('role', 'alert');
    p.setAttribute('dir', 'ltr');
    p.style.cssText =
      'position:fixed;left:2%;right:2%;bottom:2%;max-height:50%;overflow:auto;margin:0;padding:16px;' +
      'background:rgba(127,29,29,0.94);color:#fee2e2;font:14px/1.5 "Noto Sans","Noto Sans Arabic",sans-serif;' +
      'white-space:pre-wrap;border:2px solid #fecaca;border-radius:12px;z-index:10';
    document.body.appendChild(p);
  }
  return p;
}

async function state() {
  const r = await fetch('watch.json', { cache: 'no-store' });
  return r.ok ? r.json() : null;
}

export async function watch() {
  if ('serviceWorker' in navigator) {
    for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
  }
  let shown = (await state().catch(() => null)) || { version: 0, errors: [] };
  for (;;) {
    await new Promise((r) => setTimeout(r, POLL_MS));
    const now = await state().catch(() => null);
    if (!now || now.version === shown.version) continue;
    shown = now;
    if (now.errors.length) {
      panel().textContent = 'The content does not load; the page shows the last content that did:\n' + now.errors.join('\n');
    } else {
      location.reload();
      return;
    }
  }
}
