// Text rasteriser: a TextGraphic laid out and drawn with pango over cairo. Persian and Arabic text
// is shaped and set right to left; the paragraph's base direction is always set explicitly (never
// guessed per line), lines wrap at the box width (between words, inside a word only when it is
// wider than the box), Start/Center/End align relative to the direction (Start is the right edge
// for right-to-left text), and the lines are centred vertically in the box when asked.
// Fonts are named explicitly: "Noto Sans Arabic" for Persian (its digits are the Persian ones),
// "Noto Sans" for Latin text. English words inside a Persian sentence keep their own order when the
// content wraps them in Unicode direction isolates (U+2068 FSI ... U+2069 PDI).
// Glyph positions are not rounded and metrics are not hinted, so a text breaks into the same lines
// at every density; text that overflows its box is drawn in full (the image grows to hold it).
// Depends on: pango, pangocairo, raster_canvas.
#pragma once

#include <string>
#include <vector>

#include "backends/raster/raster_image.hpp"
#include "runtime/graphic.hpp"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontMap PangoFontMap;

namespace morur {

// True when the text holds a character of the Arabic script (Persian included).
bool holdsArabicScript(const std::string& utf8);
// The paragraph direction a text is set in.
bool isRightToLeft(const TextGraphic& text);
// The font families (a pango family list) a text is set in.
std::string fontFamiliesFor(const TextGraphic& text);

// Where a text's lines fall, in the text's own coordinates, as the rasteriser sets them.
struct TextExtents {
  Rect logical;       // the lines' logical box (line heights included), after vertical centring
  Rect ink;           // the pixels the glyphs cover
  double widest = 0;  // the widest line when words are never broken: more than the box means a word
                      // is wider than the box (the rasteriser would break it inside)
  int lines = 0;
};

// A run of a line: characters of one direction and face, as the rasteriser shapes them.
struct TextRun {
  std::string text;  // its characters in logical order
  double x = 0;      // left edge, in the text's own coordinates
  double width = 0;
  bool rightToLeft = false;
};

// One line of a text as the rasteriser sets it, in the text's own coordinates.
struct TextLine {
  std::string text;  // the line's characters, without the spaces or line break it ends with
  double x = 0;      // left edge of the line's logical box
  double baseline = 0;
  double width = 0;
  std::vector<TextRun> runs;  // left to right, as drawn
};

class TextRasterizer {
 public:
  // Over this thread's default font map, or over `fonts` (another thread's, which that thread must
  // not use meanwhile).
  TextRasterizer();
  explicit TextRasterizer(PangoFontMap* fonts);
  // This thread's default font map, to lend to another thread.
  static PangoFontMap* threadFonts();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // The text at `density` pixels per stage unit; an empty image for an empty text.
  RasterImage rasterize(const TextGraphic& text, double density);
  // The text's extents as rasterize() would lay it out (density 1; the layout does not depend on it).
  TextExtents measure(const TextGraphic& text);
  // Loads the fonts that drawing a text of this style (face, size, weight, direction) at `density`
  // needs, so that the first such text draws without finding them.
  void prepare(const TextGraphic& text, double density);
  // The lines rasterize() sets, top to bottom (for comparing other layouts with this one).
  std::vector<TextLine> lines(const TextGraphic& text);

 private:
  // A layout of the text at `density`, wrapping words (and inside words only when `breakWords`).
  PangoLayout* layout(const TextGraphic& text, double density, bool breakWords);
  PangoContext* context_;
};

}  // namespace morur
