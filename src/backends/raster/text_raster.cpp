#include "backends/raster/text_raster.hpp"

#include <fribidi.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "backends/raster/raster_canvas.hpp"

#if defined(__SANITIZE_ADDRESS__)  // gcc
#define MORUR_ASAN 1
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define MORUR_ASAN 1
#endif
#endif
#if defined(MORUR_ASAN)
// fontconfig keeps the patterns behind pango's per-thread font map until the process ends,
// libxml2 drops the entity values it had read when it refuses an entity loop (a picture that the
// content check rejects), and libdbus keeps the message buffer of SDL's session-bus connection (a
// full-screen window asks the desktop to hold off the screensaver) to the end; the leak checker of
// sanitizer builds is told so, and keeps quiet about the suppressions it used (scenario tests
// compare standard error).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:xmlParseEntityValue\nleak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace morur {

namespace {

// Decodes one UTF-8 sequence at s[i]; malformed bytes read as U+FFFD and advance one byte.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b = byte(i);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += len;
  return cp;
}

bool arabicScript(uint32_t cp) {
  return (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x0870 && cp <= 0x08FF) ||
         (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

PangoAlignment physicalAlign(TextGraphic::Align a, bool rtl) {
  switch (a) {
    case TextGraphic::Align::Center:
      return PANGO_ALIGN_CENTER;
    case TextGraphic::Align::End:
      return rtl ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
    case TextGraphic::Align::Start:
    default:
      return rtl ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
  }
}

Rect fromPango(const PangoRectangle& r) {
  return {double(r.x) / PANGO_SCALE, double(r.y) / PANGO_SCALE, double(r.width) / PANGO_SCALE,
          double(r.height) / PANGO_SCALE};
}

}  // namespace

bool holdsArabicScript(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    if (arabicScript(nextCodePoint(utf8, i))) return true;
  }
  return false;
}

bool isRightToLeft(const TextGraphic& text) {
  switch (text.direction) {
    case TextGraphic::Direction::Rtl:
      return true;
    case TextGraphic::Direction::Ltr:
      return false;
    case TextGraphic::Direction::Auto:
    default:
      break;
  }
  // The first letter with a direction decides, text inside direction isolates skipped: an English
  // summary with Persian glosses stays left to right, a Persian text with an isolated formula right
  // to left. A text with no such letter outside isolates (Persian digits, a formula alone) is set
  // right to left when it holds Arabic script.
  std::vector<FriBidiChar> codePoints;
  codePoints.reserve(text.text.size());
  for (size_t i = 0; i < text.text.size();) codePoints.push_back(nextCodePoint(text.text, i));
  std::vector<FriBidiCharType> types(codePoints.size());
  const auto length = static_cast<FriBidiStrIndex>(codePoints.size());
  fribidi_get_bidi_types(codePoints.data(), length, types.data());
  int isolates = 0;
  for (FriBidiCharType type : types) {
    if (type == FRIBIDI_TYPE_LRI || type == FRIBIDI_TYPE_RLI || type == FRIBIDI_TYPE_FSI) {
      ++isolates;
    } else if (type == FRIBIDI_TYPE_PDI) {
      isolates = std::max(0, isolates - 1);
    } else if (isolates == 0 && FRIBIDI_IS_LETTER(type)) {
      return FRIBIDI_IS_RTL(type);
    }
  }
  return holdsArabicScript(text.text);
}

namespace {

// The paragraph's own script first, so a left-to-right paragraph with a Persian word keeps the
// Latin line spacing.
std::string familiesFor(const TextGraphic& text, bool rtl) {
  if (!text.font.empty()) return text.font;
  return rtl ? "Noto Sans Arabic, Noto Sans" : "Noto Sans, Noto Sans Arabic";
}

}  // namespace

std::string fontFamiliesFor(const TextGraphic& text) { return familiesFor(text, isRightToLeft(text)); }

TextRasterizer::TextRasterizer() : TextRasterizer(threadFonts()) {}

PangoFontMap* TextRasterizer::threadFonts() { return pango_cairo_font_map_get_default(); }

TextRasterizer::TextRasterizer(PangoFontMap* fonts) {
  context_ = pango_font_map_create_context(fonts);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

TextRasterizer::~TextRasterizer() { g_object_unref(context_); }

PangoLayout* TextRasterizer::layout(const TextGraphic& text, double density, bool breakWords) {
  bool rtl = isRightToLeft(text);
  PangoMatrix matrix = PANGO_MATRIX_INIT;
  pango_matrix_scale(&matrix, density, density);
  pango_context_set_matrix(context_, &matrix);
  pango_context_set_base_dir(context_, rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);

  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_auto_dir(layout, FALSE);
  PangoFontDescription* font = pango_font_description_new();
  std::string families = familiesFor(text, rtl);
  pango_font_description_set_family(font, families.c_str());
  pango_font_description_set_weight(font, text.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, text.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (text.box.w > 0) {
    pango_layout_set_width(layout, int(std::lround(text.box.w * PANGO_SCALE)));
    pango_layout_set_wrap(layout, breakWords ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
  }
  pango_layout_set_alignment(layout, physicalAlign(text.align, rtl));
  if (!rtl && holdsArabicScript(text.text)) {
    // A left-to-right paragraph with Persian words: the Arabic face is taller than the Latin one,
    // so every line takes the Latin line's height, and a line with a Persian gloss stands as far
    // from its neighbours as any other.
    pango_layout_set_text(layout, "Ag", 2);
    PangoRectangle latin;
    pango_layout_get_extents(layout, nullptr, &latin);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(latin.height));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, text.text.c_str(), int(text.text.size()));
  return layout;
}

void TextRasterizer::prepare(const TextGraphic& text, double density) {
  if (text.text.empty() || !(density > 0) || !(text.size > 0)) return;
  PangoLayout* set = layout(text, density, true);
  pango_layout_get_extents(set, nullptr, nullptr);
  g_object_unref(set);
}

TextExtents TextRasterizer::measure(const TextGraphic& text) {
  TextExtents out;
  if (text.text.empty() || !(text.size > 0)) return out;
  PangoLayout* set = layout(text, 1, true);
  PangoRectangle inkP, logicalP;
  pango_layout_get_extents(set, &inkP, &logicalP);
  out.logical = fromPango(logicalP);
  out.ink = fromPango(inkP);
  double top = text.box.y;
  if (text.vcenter) top += (text.box.h - out.logical.h) / 2 - out.logical.y;
  out.logical.x += text.box.x;
  out.logical.y += top;
  out.ink.x += text.box.x;
  out.ink.y += top;
  out.lines = pango_layout_get_line_count(set);
  g_object_unref(set);

  PangoLayout* whole = layout(text, 1, false);
  PangoRectangle wholeInk, wholeLogical;
  pango_layout_get_extents(whole, &wholeInk, &wholeLogical);
  out.widest = double(wholeLogical.width) / PANGO_SCALE;
  g_object_unref(whole);
  return out;
}

std::vector<TextLine> TextRasterizer::lines(const TextGraphic& text) {
  std::vector<TextLine> out;
  if (text.text.empty() || !(text.size > 0)) return out;
  PangoLayout* set = layout(text, 1, true);
  PangoRectangle logicalP;
  pango_layout_get_extents(set, nullptr, &logicalP);
  Rect logical = fromPango(logicalP);
  double top = text.box.y;
  if (text.vcenter) top += (text.box.h - logical.h) / 2 - logical.y;
  PangoLayoutIter* it = pango_layout_get_iter(set);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    PangoRectangle lineP;
    pango_layout_iter_get_line_extents(it, nullptr, &lineP);
    std::string chars = text.text.substr(size_t(line->start_index), size_t(line->length));
    while (!chars.empty() && (chars.back() == ' ' || chars.back() == '\n')) chars.pop_back();
    Rect r = fromPango(lineP);
    TextLine l{
        chars, text.box.x + r.x, top + double(pango_layout_iter_get_baseline(it)) / PANGO_SCALE, r.w, {}};
    double x = l.x;
    for (GSList* run = line->runs; run; run = run->next) {
      auto* item = static_cast<PangoGlyphItem*>(run->data);
      double w = double(pango_glyph_string_get_width(item->glyphs)) / PANGO_SCALE;
      l.runs.push_back({text.text.substr(size_t(item->item->offset), size_t(item->item->length)), x, w,
                        (item->item->analysis.level & 1) != 0});
      x += w;
    }
    out.push_back(std::move(l));
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  g_object_unref(set);
  return out;
}

RasterImage TextRasterizer::rasterize(const TextGraphic& text, double density) {
  if (text.text.empty() || !(density > 0) || !(text.size > 0)) return {};
  PangoLayout* layout = this->layout(text, density, true);

  PangoRectangle inkP, logicalP;
  pango_layout_get_extents(layout, &inkP, &logicalP);
  Rect logical = fromPango(logicalP);
  double top = text.box.y;
  if (text.vcenter) top += (text.box.h - logical.h) / 2 - logical.y;
  Rect ink = fromPango(inkP);
  ink.x += text.box.x;
  ink.y += top;
  // A pixel of margin around the ink keeps antialiased edges whole.
  Rect extent = ink.empty() ? Rect{} : ink.united(text.box.empty() ? ink : text.box);
  double pad = 1 / density;
  extent = {extent.x - pad, extent.y - pad, extent.w + 2 * pad, extent.h + 2 * pad};

  RasterImage out;
  RasterCanvas canvas(extent, density);
  if (canvas.ok() && !ink.empty()) {
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgba(cr, text.color.r / 255.0, text.color.g / 255.0, text.color.b / 255.0,
                          text.color.a / 255.0);
    cairo_move_to(cr, text.box.x, top);
    pango_cairo_show_layout(cr, layout);
    out = canvas.take();
  }
  g_object_unref(layout);
  return out;
}

}  // namespace morur
