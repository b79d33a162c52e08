// Arrival: the first files of a visit fetched by the page itself, counting their bytes as they
// come: the WebAssembly module, compiled while it streams in, and the content package, which the
// module takes as it is instead of fetching it again. The sizes come from the build (the page's
// #splash carries them), since a compressed response's length says nothing of what it holds; the
// counts move the splash's bar, and the app's preloader reads them once the module runs.
const SPLASH = document.getElementById('splash');

export class Arrival {
  constructor(onProgress) {
    this.sizes = JSON.parse((SPLASH && SPLASH.dataset.sizes) || '{}');
    this.counts = new Map(Object.keys(this.sizes).map((f) => [f, 0]));
    this.onProgress = onProgress;
  }

  get total() {
    return Object.values(this.sizes).reduce((sum, n) => sum + n, 0);
  }

  get loaded() {
    let sum = 0;
    for (const [file, n] of this.counts) sum += Math.min(n, this.sizes[file] || n);
    return sum;
  }

  // A response for `file` whose body counts its bytes as they are read.
  async stream(file, type) {
    const response = await fetch(file);
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    if (!response.body) return response;
    const reader = response.body.getReader();
    const body = new ReadableStream({
      pull: async (controller) => {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        this.counts.set(file, (this.counts.get(file) || 0) + value.byteLength);
        this.onProgress(this.loaded, this.total);
        controller.enqueue(value);
      },
      cancel: (why) => reader.cancel(why),
    });
    return new Response(body, { headers: { 'Content-Type': type } });
  }

  // The module compiled while it arrives.
  module(file) {
    return WebAssembly.compileStreaming(this.stream(file, 'application/wasm'));
  }

  // The content package's bytes.
  async bytes(file) {
    const response = await this.stream(file, 'application/octet-stream');
    return response.arrayBuffer();
  }
}

// The splash's bar and figure at `loaded` of `total` bytes.
export function showProgress(loaded, total) {
  if (!SPLASH) return;
  const percent = total > 0 ? Math.min(100, Math.floor((loaded / total) * 100)) : 100;
  SPLASH.querySelector('.bar').style.width = percent + '%';
  SPLASH.querySelector('output').textContent = percent + '%';
  SPLASH.setAttribute('aria-valuenow', String(percent));
}
