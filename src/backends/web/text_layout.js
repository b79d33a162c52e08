// Text layout for the browser: the lines, line heights and alignment of a text graphic as the native
// renderer sets them, the browser shaping each line with the bundled Noto fonts.
//  - The paragraph direction: as the graphic says, or (auto) the first letter with a direction
//    outside direction isolates (U+2066..U+2069); with none, right to left when the text holds
//    Arabic script.
//  - Fonts: "Noto Sans Arabic" first for right-to-left text, "Noto Sans" first otherwise.
//  - Lines wrap at the box width between words (after a space or a hyphen), inside a word only when
//    the word alone is wider than the box; trailing spaces hang past the edge. "\n" ends a line.
//  - A line is as high as the faces of its runs reach (Noto Sans Arabic for Persian and, in a
//    right-to-left paragraph, for spaces, digits and signs; Noto Sans for Latin); in a left-to-right
//    paragraph holding Persian each run is set to the Latin line height, centred on it. Lines are
//    centred vertically in the box when asked.
// `measure(font, text)` and `metrics(font)` are handed in (the painter measures on a canvas).

const ARABIC = /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF\uFB50-\uFDFF\uFE70-\uFEFF]/;
const RTL_LETTER = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;
const LETTER = /\p{L}/u;
const SYMBOL = /[\u2190-\u23FF\u25A0-\u25FF]/;
const SIGN_SPACES = /[\u2190-\u23FF\u25A0-\u25FF] +/g;

// The spaces after a sign keep the sign's face natively: written as U+E020, which only the sign
// face maps (to its space), they take it in the browser too. Direction isolates are drawn as the
// embeddings of the same direction (embedded).
function shaped(text, rtl) {
  return embedded(text.replace(SIGN_SPACES, (m) => m[0] + '\uE020'.repeat(m.length - 1)), rtl);
}

// Whether the characters from `from` up to the isolate's end start with a right-to-left letter
// (the direction a first-strong isolate takes; none: left to right), isolates inside skipped.
function firstStrongIsRtl(chars, from) {
  let depth = 0;
  for (let i = from; i < chars.length; i++) {
    const ch = chars[i];
    if (ch === '\u2066' || ch === '\u2067' || ch === '\u2068') depth++;
    else if (ch === '\u2069') {
      if (depth === 0) return false;
      depth--;
    } else if (depth === 0 && LETTER.test(ch)) return RTL_LETTER.test(ch);
  }
  return false;
}

// Canvas engines disagree on the direction isolates (U+2066..U+2069: WebKit's canvas ignores them,
// reversing a formula the content isolates), while all honour the older embeddings and marks: each
// isolate becomes the embedding of its direction (LRE U+202A, RLE U+202B) up to a PDF (U+202C),
// between two marks of the paragraph's direction (RLM U+200F in a right-to-left paragraph, LRM
// U+200E else), which keep what stands outside from joining the embedded run, as the isolate does;
// an end without an opening is dropped.
function embedded(text, rtl) {
  if (!/[\u2066-\u2069]/.test(text)) return text;
  const chars = [...text];
  const mark = rtl ? '\u200F' : '\u200E';
  let open = 0;
  let out = '';
  for (let i = 0; i < chars.length; i++) {
    const ch = chars[i];
    if (ch === '\u2066') out += mark + '\u202A';
    else if (ch === '\u2067') out += mark + '\u202B';
    else if (ch === '\u2068') out += mark + (firstStrongIsRtl(chars, i + 1) ? '\u202B' : '\u202A');
    else if (ch === '\u2069') {
      if (open === 0) continue;
      out += '\u202C' + mark;
    } else {
      out += ch;
      continue;
    }
    open += ch === '\u2069' ? -1 : 1;
  }
  return out;
}

function holdsArabic(text) {
  return ARABIC.test(text);
}

function isRightToLeft(g) {
  if (g.direction === 'rtl') return true;
  if (g.direction === 'ltr') return false;
  let isolates = 0;
  for (const ch of g.text) {
    if (ch === '\u2066' || ch === '\u2067' || ch === '\u2068') isolates++;
    else if (ch === '\u2069') isolates = Math.max(0, isolates - 1);
    else if (isolates === 0 && LETTER.test(ch)) return RTL_LETTER.test(ch);
  }
  return holdsArabic(g.text);
}

function quoteFamilies(list) {
  return list
    .split(',')
    .map((f) => f.trim())
    .filter((f) => f)
    .map((f) => '"' + f.replace(/"/g, '') + '"')
    .join(', ');
}

function families(g, rtl) {
  if (g.font) return quoteFamilies(g.font);
  // The signs neither face has (arrows, some mathematical ones) come from DejaVu Sans, as the
  // native font configuration picks them.
  return rtl ? '"Noto Sans Arabic", "Noto Sans", "DejaVu Sans"' : '"Noto Sans", "Noto Sans Arabic", "DejaVu Sans"';
}

function fontOf(g, list) {
  return (g.bold ? 'bold ' : '') + g.size + 'px ' + list;
}

// The places a line may end: after each run of spaces, and after a hyphen inside a word.
function pieces(paragraph) {
  const out = [];
  let piece = '';
  for (let i = 0; i < paragraph.length; i++) {
    const ch = paragraph[i];
    const next = paragraph[i + 1];
    piece += ch;
    const endsSpaces = ch === ' ' && next !== ' ';
    const endsHyphen = ch === '-' && next !== undefined && next !== ' ' && next !== '-' && piece.length > 1;
    if (endsSpaces || endsHyphen) {
      out.push(piece);
      piece = '';
    }
  }
  if (piece) out.push(piece);
  return out;
}

// Greedy breaking of one paragraph at `width` (no width: one line).
function breakParagraph(paragraph, width, measure, font, rtl) {
  if (!(width > 0)) return [paragraph];
  const fits = (s) => measure(font, shaped(s.replace(/ +$/, ''), rtl)) <= width + 1e-3;
  const lines = [];
  let line = '';
  for (const piece of pieces(paragraph)) {
    if (line === '' || fits(line + piece)) {
      line += piece;
    } else {
      lines.push(line);
      line = piece;
    }
    // A word wider than the box is broken inside, at the last character that fits.
    while (!fits(line) && [...line.replace(/ +$/, '')].length > 1) {
      const chars = [...line];
      let n = chars.length - 1;
      while (n > 1 && !fits(chars.slice(0, n).join(''))) n--;
      lines.push(chars.slice(0, n).join(''));
      line = chars.slice(n).join('');
    }
  }
  lines.push(line);
  return lines;
}

// metrics(font) gives {ascent, descent} of the first family of `font` (a font of size 1000, for
// precision: browsers round these to whole pixels).
export function layout(g, measure, metrics) {
  const rtl = isRightToLeft(g);
  const list = families(g, rtl);
  const font = fontOf(g, list);
  const faceMetrics = (family) => {
    const unit = metrics((g.bold ? 'bold ' : '') + '1000px ' + family);
    return { ascent: (unit.ascent * g.size) / 1000, descent: (unit.descent * g.size) / 1000 };
  };
  const latin = faceMetrics('"Noto Sans"');
  const arabic = faceMetrics('"Noto Sans Arabic"');
  const symbols = faceMetrics('"DejaVu Sans"');
  const custom = g.font ? faceMetrics(list) : null;
  // A left-to-right paragraph holding Persian: every run is set to the Latin line's height, the
  // difference shared above and below it (the taller Arabic run may still reach past the Latin one).
  const fixed = !rtl && !g.font && holdsArabic(g.text) ? latin.ascent + latin.descent : 0;
  const extents = (line) => {
    if (custom) return custom;
    // Each character's face: signs from the sign face, Persian from the Arabic one, Latin letters
    // from the Latin one, anything else (digits, punctuation) from the paragraph's first face.
    const faces = new Set();
    for (const ch of line) {
      if (ch === ' ' || (ch >= '\u2066' && ch <= '\u2069')) continue;
      if (SYMBOL.test(ch)) faces.add(symbols);
      else if (ARABIC.test(ch)) faces.add(arabic);
      else if (/[A-Za-z\u00C0-\u024F\u2022]/.test(ch)) faces.add(latin);
      else faces.add(rtl ? arabic : latin);
    }
    if (faces.size === 0) faces.add(rtl ? arabic : latin);
    let ascent = 0;
    let descent = 0;
    for (const f of faces) {
      const shift = fixed ? (fixed - f.ascent - f.descent) / 2 : 0;
      ascent = Math.max(ascent, f.ascent + shift);
      descent = Math.max(descent, f.descent + shift);
    }
    return { ascent, descent };
  };
  const lines = [];
  for (const paragraph of g.text.split('\n')) {
    for (const text of breakParagraph(paragraph, g.box[2], measure, font, rtl)) {
      const shown = text.replace(/ +$/, '');
      const drawn = shaped(shown, rtl);
      lines.push({ text: shown, drawn, width: measure(font, drawn), ...extents(shown) });
    }
  }
  const widest = Math.max(0, ...lines.map((l) => l.width));
  const frame = g.box[2] > 0 ? g.box[2] : widest;
  const physical = g.align === 'center' ? 'center' : (g.align === 'start') === rtl ? 'right' : 'left';
  const height = lines.reduce((sum, l) => sum + l.ascent + l.descent, 0);
  let top = g.box[1];
  if (g.vcenter) top += (g.box[3] - height) / 2;
  let y = top;
  lines.forEach((l) => {
    const free = frame - l.width;
    l.x = g.box[0] + (physical === 'left' ? 0 : physical === 'right' ? free : free / 2);
    l.baseline = y + l.ascent;
    y += l.ascent + l.descent;
  });
  return { rtl, font, lines, top, height, widest };
}
