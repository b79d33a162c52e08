// Text layout for the browser: the lines, line heights and alignment of a text graphic as the native
// renderer sets them, the browser shaping each line with the bundled Noto fonts.
//  - The paragraph direction: as the graphic says, or (auto) the first letter with a direction
//    outside direction isolates (U+2066..U+2069); with none, right to left when the text holds
//    Arabic script.
//  - Fonts: "Noto Sans Arabic" first for right-to-left text, "Noto Sans" first otherwise.
//  - Lines wrap at the box width between words (after a space or a hyphen), inside a word only when
//    the word alone is wider than the box; trailing spaces hang past the edge. "\n" ends a line.
//  - A line is as high as its font's ascent plus descent; a left-to-right text holding Persian gives
//    every line the Latin face's height. Lines are centred vertically in the box when asked.
// Works in a page (canvas) and in node tests alike: `measure(font, text)` is handed in.
'use strict';

(function (root) {
  const ARABIC = /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF\uFB50-\uFDFF\uFE70-\uFEFF]/;
  const RTL_LETTER = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;
  const LETTER = /\p{L}/u;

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
    return rtl ? '"Noto Sans Arabic", "Noto Sans"' : '"Noto Sans", "Noto Sans Arabic"';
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
  function breakParagraph(paragraph, width, measure, font) {
    if (!(width > 0)) return [paragraph];
    const fits = (s) => measure(font, s.replace(/ +$/, '')) <= width + 1e-3;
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

  // metrics(font) gives {ascent, descent} of the first family of `font`.
  function layout(g, measure, metrics) {
    const rtl = isRightToLeft(g);
    const list = families(g, rtl);
    const font = fontOf(g, list);
    const primary = metrics(font);
    let lineHeight = primary.ascent + primary.descent;
    const mixed = !rtl && !g.font && holdsArabic(g.text);
    const arabic = mixed ? metrics(fontOf(g, '"Noto Sans Arabic"')) : null;
    const lines = [];
    for (const paragraph of g.text.split('\n')) {
      for (const text of breakParagraph(paragraph, g.box[2], measure, font)) {
        const shown = text.replace(/ +$/, '');
        let ascent = primary.ascent;
        let descent = primary.descent;
        if (mixed && holdsArabic(shown)) {
          ascent = Math.max(ascent, arabic.ascent);
          descent = Math.max(descent, arabic.descent);
        }
        lines.push({ text: shown, width: measure(font, shown), ascent, descent });
      }
    }
    const widest = Math.max(0, ...lines.map((l) => l.width));
    const frame = g.box[2] > 0 ? g.box[2] : widest;
    const physical = g.align === 'center' ? 'center' : (g.align === 'start') === rtl ? 'right' : 'left';
    const height = lines.length * lineHeight;
    let top = g.box[1];
    if (g.vcenter) top += (g.box[3] - height) / 2;
    lines.forEach((l, i) => {
      const free = frame - l.width;
      l.x = g.box[0] + (physical === 'left' ? 0 : physical === 'right' ? free : free / 2);
      // A line taller or shorter than its content shares the difference above and below.
      const leading = lineHeight - (l.ascent + l.descent);
      l.baseline = top + i * lineHeight + leading / 2 + l.ascent;
    });
    return { rtl, font, lines, lineHeight, top, height, widest };
  }

  const api = { layout, isRightToLeft, holdsArabic, breakParagraph };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.MorurText = api;
})(typeof self !== 'undefined' ? self : this);
