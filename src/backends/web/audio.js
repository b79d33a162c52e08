// Sound for the browser with WebAudio, as the native mixer does it: sounds play once, as many at a
// time as are started; the music carried by a clip loops, pauses and resumes in place, one music at a
// time (a second one remembers where the first one stood); stop-all silences the sounds and pauses
// the music until its clip plays again. A file the browser cannot decode (OGG Vorbis in an older
// Safari) is replaced by the fallback made from it when the app was built (fallback/NAME.mp3).
// The context starts on the first touch or click, as browsers ask, and is suspended while nothing
// plays (no sound, no music audible), so that a silent page costs the audio thread nothing.
export class AudioPlayer {
  constructor(readFile) {
    this.readFile = readFile;
    this.ctx = null;
    this.buffers = new Map(); // file -> Promise<AudioBuffer|null>
    this.sounds = new Set(); // sources playing now
    this.tracks = new Map(); // owner -> { file, position, source, startedAt, wanted }
    this.current = null; // the owner whose music is audible
    this.unlocked = false; // a touch or click let the context make sound
  }

  context() {
    if (!this.ctx) {
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return null;
      this.ctx = new Ctx();
    }
    return this.ctx;
  }

  // Called on a user gesture: lets the context make sound.
  unlock() {
    const ctx = this.context();
    if (!ctx) return;
    this.unlocked = true;
    if (ctx.state === 'suspended') ctx.resume();
    this.settle();
  }

  // The context runs while something plays or is about to, and is suspended otherwise.
  settle() {
    const ctx = this.ctx;
    if (!ctx || !this.unlocked || ctx.state === 'closed') return;
    let busy = this.sounds.size > 0;
    for (const t of this.tracks.values()) busy = busy || !!t.source;
    if (busy && ctx.state === 'suspended') ctx.resume();
    else if (!busy && ctx.state === 'running') ctx.suspend();
  }

  static fallbackName(file) {
    return 'fallback/' + file.replace(/\.[^./]+$/, '') + '.mp3';
  }

  // The decoded sound, its fallback when it does not decode, or null (with the reason logged).
  decode(file) {
    if (this.buffers.has(file)) return this.buffers.get(file);
    const ctx = this.context();
    const decodeBytes = (bytes) => ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
    const p = (async () => {
      if (!ctx) return null;
      const bytes = this.readFile(file);
      try {
        if (bytes) return await decodeBytes(bytes);
      } catch {
        console.info('morur: ' + file + ' does not decode here; using its fallback');
      }
      try {
        const r = await fetch(AudioPlayer.fallbackName(file));
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return await decodeBytes(new Uint8Array(await r.arrayBuffer()));
      } catch (e) {
        console.warn('morur: sound ' + file + ' cannot play: ' + e);
        return null;
      }
    })();
    this.buffers.set(file, p);
    return p;
  }

  play(file) {
    this.decode(file).then((buffer) => {
      if (!buffer) return;
      const src = this.ctx.createBufferSource();
      src.buffer = buffer;
      src.connect(this.ctx.destination);
      src.onended = () => {
        this.sounds.delete(src);
        this.settle();
      };
      this.sounds.add(src);
      this.settle();
      src.start();
    });
  }

  music(owner, file, playing) {
    let t = this.tracks.get(owner);
    if (!t || t.file !== file) {
      if (t) this.pause(owner);
      t = { file, position: 0, source: null, startedAt: 0 };
      this.tracks.set(owner, t);
    }
    t.wanted = playing;
    if (playing) {
      if (this.current !== null && this.current !== owner) this.pause(this.current);
      this.current = owner;
      this.resume(owner);
    } else {
      this.pause(owner);
    }
  }

  resume(owner) {
    const t = this.tracks.get(owner);
    if (!t || t.source) return;
    t.source = 'starting';
    this.settle();
    this.decode(t.file).then((buffer) => {
      if (t.source !== 'starting') return;
      if (!buffer || !t.wanted || this.current !== owner) {
        t.source = null;
        this.settle();
        return;
      }
      const src = this.ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = true;
      src.connect(this.ctx.destination);
      t.position %= buffer.duration;
      src.start(0, t.position);
      t.source = src;
      t.startedAt = this.ctx.currentTime;
    });
  }

  pause(owner) {
    const t = this.tracks.get(owner);
    if (!t || !t.source) return;
    if (t.source !== 'starting') {
      t.position += this.ctx.currentTime - t.startedAt;
      t.source.stop();
    }
    t.source = null;
    if (this.current === owner) this.current = null;
    this.settle();
  }

  // The music audible now (a source playing in a running context), by file: what the page's checks
  // compare with the app.
  audibleMusic() {
    if (!this.ctx || this.ctx.state !== 'running') return [];
    return [...this.tracks.values()].filter((t) => t.source && t.source !== 'starting').map((t) => t.file);
  }

  release(owner) {
    this.pause(owner);
    this.tracks.delete(owner);
  }

  stopAll() {
    for (const src of this.sounds) src.stop();
    this.sounds.clear();
    for (const owner of this.tracks.keys()) this.pause(owner);
    this.settle();
  }
}
