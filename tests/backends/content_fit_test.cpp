// Fit and contrast checks of the real content: every screen the pupil can reach (the start page, the
// 150 lesson pages and the home page, the home menu's screens and the carousel's stops, every
// exercise page with its open popups, the lesson side of the pages with two sides, the open
// overlays and picture viewers) is shown headless, and
// every text on it is laid out by the window's text rasteriser. A check fails, naming the screen and
// the text, where
//   - a text overflows its box (its glyphs reach past the box, or a word is wider than it);
//   - a text standing on a card (a filled shape smaller than the stage) reaches past the card;
//   - a text's colour has a contrast below 4.5:1 against the fill it stands on (the shapes under it
//     composited over the white stage; texts over a picture or an animation are left out, their
//     background is not known from the content);
//   - a text is set smaller than 22 stage units (11 dp);
//   - a button the pupil can press is smaller than 96 stage units (48 dp) on a side;
//   - the mascot of a mascot page, drawn above everything, covers in any frame of its animation a
//     button, a text or a picture of an open popup or overlay, or, once settled, a button or a text
//     of its page.
// Texts that a filled shape drawn later covers (a lesson summary under its exercise, a page under an
// opened overlay's backdrop) are not shown to the pupil and are not checked there; the summaries of
// the pages with two sides are checked on their lesson side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/app.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/headless/scenario.hpp"
#include "backends/raster/animation_raster.hpp"
#include "backends/raster/text_raster.hpp"
#include "runtime/clip.hpp"
#include "runtime/content_loader.hpp"
#include "runtime/draw_list.hpp"
#include "runtime/event.hpp"

namespace morur::testing {
namespace {

constexpr double kMinContrast = 4.5;
constexpr double kMinTextSize = 22;  // stage units (11 dp): the smallest text a pupil reads
constexpr double kMinTarget = 96;    // stage units: the stage is 720 wide on a phone of about 360 dp
constexpr double kSlack = 2;         // stage units a text may pass its box or card by (antialiasing)
constexpr double kStageW = 720, kStageH = 1280;

struct Rgb {
  double r, g, b;
};

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
double contrast(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Rgb over(Rgb below, Color c, double alpha) {
  double a = c.a / 255.0 * alpha;
  return {below.r * (1 - a) + c.r / 255.0 * a, below.g * (1 - a) + c.g / 255.0 * a,
          below.b * (1 - a) + c.b / 255.0 * a};
}
std::string hex(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)));
  return buf;
}

bool covers(const ShapeGraphic& s, const Affine& t, Point p) {
  Point q = t.inverted().apply(p);
  const Rect& b = s.box;
  if (s.kind == ShapeGraphic::Kind::Ellipse) {
    double rx = b.w / 2, ry = b.h / 2;
    if (rx <= 0 || ry <= 0) return false;
    double dx = (q.x - b.x - rx) / rx, dy = (q.y - b.y - ry) / ry;
    return dx * dx + dy * dy <= 1;
  }
  return q.x >= b.x && q.x <= b.right() && q.y >= b.y && q.y <= b.bottom();
}

std::string shortText(const std::string& s) {
  std::string one = s.substr(0, s.find('\n'));
  if (one.size() > 60) {
    size_t cut = 60;
    while (cut > 0 && (static_cast<unsigned char>(one[cut]) & 0xC0) == 0x80) --cut;
    one = one.substr(0, cut) + "...";
  }
  return "\"" + one + "\"";
}

struct Findings {
  std::vector<std::string> overflow, card, contrast, small, tiny;
  int texts = 0, contrastKnown = 0, screens = 0;
};

// Shows screens one after another on one headless app and checks the texts on each.
class ScreenChecker {
 public:
  ScreenChecker() {
    content_ = loadContent(MORUR_CONTENT_DIR, App::contentChecks());
    if (!content_.library) return;
    host_ = std::make_unique<HeadlessHost>(content_.library, HeadlessOptions{}, out_, nullptr);
    host_->start();
  }
  bool ok() const { return host_ != nullptr; }
  std::string loadError() const { return content_.errors.empty() ? "no library" : content_.errors[0].text(); }
  Stage& stage() { return host_->stage(); }

  // Runs scenario lines; false (with the error) when the script fails.
  bool run(const std::string& lines, std::string& error) {
    std::istringstream in(lines);
    std::ostringstream err;
    out_.str("");
    if (runScenario(in, out_, err, *host_) != 0) {
      error = err.str();
      return false;
    }
    return true;
  }
  Node* find(const std::string& path) { return stage().root()->findPath(path); }

  // Shows page `page` fresh (through another page, so its placements are built anew).
  bool showPage(int page, std::string& error) {
    return run(
        "page " + std::to_string(page == 152 ? 151 : 152) + "\npage " + std::to_string(page) + "\ntick 2\n",
        error);
  }

  void check(const std::string& screen, Findings& f) {
    ++f.screens;
    std::vector<DrawItem> items;
    buildDrawList(*stage().root(), items);
    for (size_t i = 0; i < items.size(); ++i) {
      const auto* text = std::get_if<TextGraphic>(items[i].graphic);
      if (!text || text->text.empty() || items[i].alpha < 0.99 || text->color.a == 0) continue;
      checkText(screen, items, i, *text, f);
    }
    checkTargets(screen, *stage().root(), f);
  }

  // What the pupil must be able to see and press, in stage units: the buttons and the shown texts
  // (their glyphs) of `within`'s subtree, or of the whole screen when it is null, and with
  // `pictures` its pictures too (an overlay's icons and drawings); `skip`'s subtree left out. Each
  // is named by its node's path, a text also by its first words.
  std::vector<std::pair<std::string, Rect>> keepClear(const Node* within, const Node* skip, bool pictures) {
    std::vector<std::pair<std::string, Rect>> out;
    auto counts = [&](const Node* n) {
      return (!within || isInside(n, within)) && !(skip && isInside(n, skip));
    };
    std::vector<DrawItem> items;
    buildDrawList(*stage().root(), items);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].alpha < 0.99 || !counts(items[i].node)) continue;
      if (const auto* pic = std::get_if<PictureGraphic>(items[i].graphic); pic && pictures) {
        out.emplace_back("the picture " + items[i].node->path(), items[i].transform.mapRect(pic->box));
        continue;
      }
      const auto* text = std::get_if<TextGraphic>(items[i].graphic);
      if (!text || text->text.empty()) continue;
      const TextExtents& m = measure(*text);
      if (m.ink.empty()) continue;
      Rect ink = items[i].transform.mapRect(m.ink);
      if (coveredLater(items, i, {ink.x + ink.w / 2, ink.y + ink.h / 2})) continue;
      out.emplace_back(items[i].node->path() + " " + shortText(text->text), ink);
    }
    std::function<void(const Node&)> buttons = [&](const Node& node) {
      if (!node.visible || node.alpha < 0.99 || (skip && &node == skip)) return;
      if (counts(&node) && node.mouseEnabled && (node.buttonMode || node.listenerCount(events::kClick) > 0)) {
        out.emplace_back("the button " + node.path(), node.screenBounds());
      }
      if (node.mouseChildren) {
        for (const auto& child : node.children()) buttons(*child);
      }
    };
    buttons(*stage().root());
    return out;
  }

 private:
  static bool isInside(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent()) {
      if (n == ancestor) return true;
    }
    return false;
  }

  // A filled shape drawn after item i covers point p: what lies there is not shown.
  static bool coveredLater(const std::vector<DrawItem>& items, size_t i, Point p) {
    for (size_t j = i + 1; j < items.size(); ++j) {
      const auto* s = std::get_if<ShapeGraphic>(items[j].graphic);
      if (s && s->fill.a * items[j].alpha >= 0.3 * 255 && covers(*s, items[j].transform, p)) return true;
    }
    return false;
  }

  // Buttons a pupil can press (a click handler attached, or shown as a button) are at least
  // kMinTarget stage units on each side: 48 device-independent pixels on a phone 360 wide.
  void checkTargets(const std::string& screen, Node& node, Findings& f) {
    if (!node.visible || node.alpha < 0.99) return;
    // The one known exception: the row of twelve stars (`asli`) has 60 units per star across the
    // stage; docs/style.md lists it.
    bool starRow = node.path().rfind("asli.", 0) == 0;
    if (!starRow && node.mouseEnabled && (node.buttonMode || node.listenerCount(events::kClick) > 0)) {
      Rect b = node.screenBounds();
      if (!b.empty() && (b.w < kMinTarget - kSlack || b.h < kMinTarget - kSlack)) {
        f.small.push_back(screen + ": " + node.path() + " is " + std::to_string(int(std::lround(b.w))) + "x" +
                          std::to_string(int(std::lround(b.h))) + " units");
      }
    }
    if (!node.mouseChildren) return;
    for (const auto& child : node.children()) checkTargets(screen, *child, f);
  }

  const TextExtents& measure(const TextGraphic& t) {
    std::ostringstream key;
    key << t.text << '\x1f' << t.box.x << ',' << t.box.y << ',' << t.box.w << ',' << t.box.h << ',' << t.size
        << ',' << t.bold << int(t.align) << int(t.direction) << t.font << t.vcenter;
    auto [it, fresh] = measured_.try_emplace(key.str());
    if (fresh) it->second = rasterizer_.measure(t);
    return it->second;
  }

  void checkText(const std::string& screen, const std::vector<DrawItem>& items, size_t i,
                 const TextGraphic& t, Findings& f) {
    const TextExtents& m = measure(t);
    if (m.ink.empty()) return;
    const Affine& tf = items[i].transform;
    Rect inkOnStage = tf.mapRect(m.ink);
    Point centre{inkOnStage.x + inkOnStage.w / 2, inkOnStage.y + inkOnStage.h / 2};

    if (coveredLater(items, i, centre)) return;  // not shown
    ++f.texts;
    std::string who = screen + ": " + items[i].node->path() + " " + shortText(t.text);
    double shown = t.size * std::sqrt(std::abs(tf.a * tf.d - tf.b * tf.c));
    if (shown < kMinTextSize - 0.5) {
      f.tiny.push_back(who + ": size " + std::to_string(int(std::lround(shown))) + " on the stage");
    }

    // The glyphs must stay inside the box (the font's line spacing may reach past it).
    const Rect& b = t.box;
    if (b.h > 0 && (m.ink.y < b.y - kSlack || m.ink.bottom() > b.bottom() + kSlack)) {
      f.overflow.push_back(who + ": " + std::to_string(m.lines) + " lines need " +
                           std::to_string(int(std::ceil(m.ink.h))) + " units, the box is " +
                           std::to_string(int(b.h)) + " high");
    } else if (b.w > 0 && (m.ink.x < b.x - kSlack || m.ink.right() > b.right() + kSlack)) {
      f.overflow.push_back(who + ": the glyphs need " + std::to_string(int(std::ceil(m.ink.w))) +
                           " units, the box is " + std::to_string(int(b.w)) + " wide");
    }
    if (t.box.w > 0 && m.widest > t.box.w + kSlack) {
      f.overflow.push_back(who + ": a word needs " + std::to_string(int(std::ceil(m.widest))) +
                           " units, the box is " + std::to_string(int(t.box.w)) + " wide");
    }

    // The fill it stands on: the shapes under its centre, bottom first, over the white stage.
    Rgb bg{1, 1, 1};
    bool known = true;
    const ShapeGraphic* card = nullptr;
    Affine cardTf;
    for (size_t j = 0; j < i; ++j) {
      const DrawItem& d = items[j];
      if (const auto* s = std::get_if<ShapeGraphic>(d.graphic)) {
        if (s->fill.a == 0 || !covers(*s, d.transform, centre)) continue;
        bg = over(bg, s->fill, d.alpha);
        if (s->fill.a == 255 && d.alpha >= 0.99) known = true;
        Rect onStage = d.transform.mapRect(s->box);
        bool small = onStage.w < kStageW - 1 || onStage.h < kStageH - 1;
        if (small && s->fill.a * d.alpha >= 0.5 * 255) {
          card = s;
          cardTf = d.transform;
        }
      } else if (std::holds_alternative<PictureGraphic>(*d.graphic) ||
                 std::holds_alternative<AnimationGraphic>(*d.graphic)) {
        if (d.transform.mapRect(graphicBox(*d.graphic)).contains(centre)) known = false;
      }
    }
    if (card) {
      Rect c = cardTf.mapRect(card->box);
      if (inkOnStage.x < c.x - kSlack || inkOnStage.right() > c.right() + kSlack ||
          inkOnStage.y < c.y - kSlack || inkOnStage.bottom() > c.bottom() + kSlack) {
        std::ostringstream s;
        s << who << ": the text (" << int(inkOnStage.x) << "," << int(inkOnStage.y) << " "
          << int(inkOnStage.w) << "x" << int(inkOnStage.h) << ") reaches past its card (" << int(c.x) << ","
          << int(c.y) << " " << int(c.w) << "x" << int(c.h) << ")";
        f.card.push_back(s.str());
      }
    }
    if (!known) return;
    ++f.contrastKnown;
    Rgb ink = over(bg, t.color, items[i].alpha);
    double ratio = contrast(ink, bg);
    if (ratio < kMinContrast) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", ratio);
      f.contrast.push_back(who + ": " + hex(ink) + " on " + hex(bg) + " has a contrast of " + buf + ":1");
    }
  }

  LoadResult content_;
  std::ostringstream out_;
  std::unique_ptr<HeadlessHost> host_;
  TextRasterizer rasterizer_;
  std::map<std::string, TextExtents> measured_;
};

std::string listed(const std::vector<std::string>& v) {
  std::set<std::string> seen;
  std::string out;
  size_t shown = 0;
  for (const auto& s : v) {
    if (!seen.insert(s).second) continue;
    if (++shown <= 60) out += "\n  " + s;
  }
  if (shown > 60) out += "\n  ... " + std::to_string(shown - 60) + " more";
  return out;
}

void expectNone(const Findings& f) {
  ::testing::Test::RecordProperty("screens", f.screens);
  ::testing::Test::RecordProperty("texts", f.texts);
  ::testing::Test::RecordProperty("textsWithKnownBackground", f.contrastKnown);
  EXPECT_GT(f.texts, 0) << "no text was checked";
  EXPECT_TRUE(f.overflow.empty()) << "texts that overflow their box:" << listed(f.overflow);
  EXPECT_TRUE(f.card.empty()) << "card texts that do not fit their card:" << listed(f.card);
  EXPECT_TRUE(f.tiny.empty()) << "texts smaller than " << kMinTextSize << " units:" << listed(f.tiny);
  EXPECT_TRUE(f.small.empty()) << "buttons smaller than " << kMinTarget << " units:" << listed(f.small);
  EXPECT_TRUE(f.contrast.empty()) << "texts below " << kMinContrast << ":1 contrast:" << listed(f.contrast);
}

// Where a mascot animation puts ink on the stage, cell by cell (kInkCell units): in each frame, and
// in all of them together as a summed-area table, so that a box is tested at once against every frame.
class MascotInk {
 public:
  static constexpr double kDensity = 0.25;  // pixels per stage unit: cells of 4 units
  static constexpr int kAlpha = 24;         // what counts as ink

  MascotInk(AnimationRasterizer& raster, const AnimationGraphic& anim, const Affine& toStage)
      : fromStage_(toStage.inverted()) {
    int frames = raster.frameCount(anim);
    for (int f = 0; f < frames; ++f) {
      RasterImage img = raster.rasterize(anim, f, kDensity);
      if (f == 0) {
        w_ = img.width, h_ = img.height, originX_ = img.originX, originY_ = img.originY;
        density_ = img.density;
        any_.assign(size_t(w_ + 1) * (h_ + 1), 0);
      }
      std::vector<uint8_t> mask(size_t(w_) * h_, 0);
      for (size_t k = 0; k < mask.size() && k < img.pixels.size(); ++k)
        mask[k] = (img.pixels[k] >> 24) > kAlpha;
      masks_.push_back(std::move(mask));
    }
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        bool inked = false;
        for (const auto& m : masks_) inked = inked || m[size_t(y) * w_ + x];
        any_[size_t(y + 1) * (w_ + 1) + x + 1] = int(inked) + any_[size_t(y) * (w_ + 1) + x + 1] +
                                                 any_[size_t(y + 1) * (w_ + 1) + x] -
                                                 any_[size_t(y) * (w_ + 1) + x];
      }
    }
  }
  int frames() const { return int(masks_.size()); }

  // The first frame that puts ink into `box` (stage units), or -1 when none does.
  int firstFrameOver(const Rect& box) const {
    auto [x0, y0, x1, y1] = cells(box);
    if (x0 >= x1 || y0 >= y1) return -1;
    int n = any_[size_t(y1) * (w_ + 1) + x1] - any_[size_t(y0) * (w_ + 1) + x1] -
            any_[size_t(y1) * (w_ + 1) + x0] + any_[size_t(y0) * (w_ + 1) + x0];
    if (n == 0) return -1;
    for (int f = 0; f < frames(); ++f) {
      if (inks(f, box)) return f;
    }
    return -1;
  }
  bool inks(int frame, const Rect& box) const {
    auto [x0, y0, x1, y1] = cells(box);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (masks_[size_t(frame)][size_t(y) * w_ + x]) return true;
      }
    }
    return false;
  }

 private:
  // The cells [x0, x1) x [y0, y1) that `box` touches, clamped to the animation.
  std::array<int, 4> cells(const Rect& box) const {
    Rect r = fromStage_.mapRect(box);
    auto cell = [&](double v, double origin, int n, double (*round)(double)) {
      return std::clamp(int(round((v - origin) * density_)), 0, n);
    };
    return {cell(r.x, originX_, w_, std::floor), cell(r.y, originY_, h_, std::floor),
            cell(r.right(), originX_, w_, std::ceil), cell(r.bottom(), originY_, h_, std::ceil)};
  }

  Affine fromStage_;
  int w_ = 0, h_ = 0;
  double originX_ = 0, originY_ = 0, density_ = kDensity;
  std::vector<std::vector<uint8_t>> masks_;
  std::vector<int> any_;
};

class ContentFit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!checker_) checker_ = std::make_unique<ScreenChecker>();
    ASSERT_TRUE(checker_->ok()) << checker_->loadError();
  }
  static void TearDownTestSuite() { checker_.reset(); }
  // Shows page `page` fresh, then runs `lines`, and checks the screen as `screen`.
  void showAndCheck(int page, const std::string& lines, const std::string& screen, Findings& f) {
    std::string error;
    ASSERT_TRUE(checker_->showPage(page, error)) << screen << ": " << error;
    if (!lines.empty()) {
      ASSERT_TRUE(checker_->run(lines, error)) << screen << ": " << error;
    }
    checker_->check(screen, f);
  }
  static std::unique_ptr<ScreenChecker> checker_;
};
std::unique_ptr<ScreenChecker> ContentFit::checker_;

TEST_F(ContentFit, EveryPageFits) {
  Findings f;
  std::string error;
  ASSERT_TRUE(checker_->run("bytes 1 2\npage 1\ntick\n", error)) << error;
  checker_->check("page 1", f);
  ASSERT_TRUE(checker_->run("bytes real\n", error)) << error;
  for (int page = 2; page <= 152; ++page) showAndCheck(page, "", "page " + std::to_string(page), f);
  EXPECT_EQ(f.screens, 152);
  expectNone(f);
}

TEST_F(ContentFit, HomeMenuScreensAndCarouselFit) {
  Findings f;
  for (int frame = 1; frame <= 34; ++frame) {
    showAndCheck(152, "stopat menu " + std::to_string(frame) + "\n",
                 "home menu frame " + std::to_string(frame), f);
  }
  for (int stop = 1; stop <= 90; stop = stop == 1 ? 5 : stop + 5) {
    showAndCheck(152, "stopat menu 2\nstopat menu.entekhabedars " + std::to_string(stop) + "\n",
                 "carousel stop " + std::to_string(stop), f);
  }
  expectNone(f);
}

TEST_F(ContentFit, ExercisesAndTheirPopupsFit) {
  Findings f;
  int exercises = 0;
  for (int page = 2; page <= 151; ++page) {
    std::string error;
    ASSERT_TRUE(checker_->showPage(page, error)) << error;
    if (!checker_->find("exercise")) continue;
    ++exercises;
    std::string p = "page " + std::to_string(page);
    checker_->check(p + " exercise", f);
    for (int frame : {2, 3}) {
      showAndCheck(page, "stopat gavab " + std::to_string(frame) + "\n",
                   p + " answer popup frame " + std::to_string(frame), f);
    }
    showAndCheck(page, "stopat tark 2\n", p + " leave confirmation", f);
  }
  EXPECT_EQ(exercises, 45);
  expectNone(f);
}

// The lesson side of every page with two sides (an exercise or the board), shown by its switch.
TEST_F(ContentFit, LessonSidesFit) {
  Findings f;
  int pages = 0;
  for (int page = 2; page <= 151; ++page) {
    std::string error;
    ASSERT_TRUE(checker_->showPage(page, error)) << error;
    if (!checker_->find("darsbtn")) continue;
    ++pages;
    showAndCheck(page, "click darsbtn\n", "page " + std::to_string(page) + " lesson side", f);
  }
  EXPECT_EQ(pages, 46);
  expectNone(f);
}

// The answer popup's result sheet in each outcome, reached as a pupil reaches it: page 5 (3 tries,
// complete answers only) refused, not yet right, out of tries; page 10 (unlimited tries) not yet
// right with only some cards laid.
TEST_F(ContentFit, EveryAnswerPopupOutcomeFits) {
  const std::string swapped =
      "drag exercise.aval1 exercise.haftom1_target\ndrag exercise.dovom1 exercise.nohom1_target\n"
      "drag exercise.sevom1 exercise.hashtom1_target\ndrag exercise.charom1 exercise.dahom1_target\n"
      "drag exercise.panjom1 exercise.yazdahom1_target\ndrag exercise.sheshom1 exercise.davazdahom1_target\n";
  const std::string again =
      "wait 2\nclick gavab.b1\ndrag exercise.dovom1 exercise.nohom1_target\n"
      "drag exercise.sevom1 exercise.hashtom1_target\nclick exercise.submit\n";
  struct Case {
    int page;
    std::string lines;
    const char* outcome;
  };
  const Case cases[] = {
      {5, "drag exercise.aval1 exercise.haftom1_target\nclick exercise.submit\n", "incomplete"},
      {5, swapped + "click exercise.submit\n", "notYet"},
      {5, swapped + "click exercise.submit\n" + again + again, "outOfTries"},
      {10, "drag exercise.aval1 exercise.hashtom1_target\nclick exercise.submit\n", "notYetUnlimited"},
  };
  Findings f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    showAndCheck(c.page, c.lines + "tick\n", "page " + std::to_string(c.page) + " popup " + c.outcome, f);
    const Node* title = checker_->find(std::string("gavab.") + c.outcome + "Title");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->visible) << "the sheet shows this outcome";
  }
  expectNone(f);
}

TEST_F(ContentFit, OpenOverlaysAndPictureViewersFit) {
  Findings f;
  // The two menu members (pages 2 and 26); the help held open and played open (frame 17); the
  // board's own menu and help, the latter the other help member, open on its frame 15.
  showAndCheck(2, "stopat menoo 3\n", "page 2 menu overlay", f);
  showAndCheck(2, "stopat help 2\n", "page 2 help overlay", f);
  showAndCheck(26, "stopat menoo 10\n", "page 26 menu overlay", f);
  showAndCheck(26, "stopat help 17\n", "page 26 help overlay, played", f);
  showAndCheck(23, "stopat takhte.menoo 3\n", "page 23 board menu overlay", f);
  showAndCheck(23, "stopat takhte.help 15\n", "page 23 board help overlay", f);
  showAndCheck(151, "stopat tark 2\n", "page 151 leave confirmation", f);
  int viewers = 0;
  for (int page = 2; page <= 151; ++page) {
    std::string error;
    ASSERT_TRUE(checker_->showPage(page, error)) << error;
    // A page whose lesson a picture explains holds its picture viewer as `help`.
    Node* viewer = checker_->find("help");
    if (!viewer || !viewer->asClip() || viewer->asClip()->className().rfind("Symbol6", 0) != 0) continue;
    ++viewers;
    int open = viewer->asClip()->totalFrames();
    std::string p = "page " + std::to_string(page) + " picture viewer";
    showAndCheck(page, "stopat help " + std::to_string(open) + "\n", p + " covered", f);
    Node* pic = checker_->find("help.pic");
    ASSERT_TRUE(pic && pic->asClip()) << p << ": no clip pic";
    showAndCheck(page,
                 "stopat help " + std::to_string(open) + "\nstopat help.pic " +
                     std::to_string(pic->asClip()->totalFrames()) + "\n",
                 p + " open", f);
  }
  EXPECT_EQ(viewers, 8);
  expectNone(f);
}

// The mascot is drawn above everything the root shows, popups and overlays included. No frame of
// its animation may cover a button, a text or a picture of a popup or overlay open on its page, and
// settled (its last frame) it covers no button or text of the page's own either.
TEST_F(ContentFit, MascotLeavesButtonsAndTextsClear) {
  AnimationRasterizer raster(nullptr);
  std::map<std::string, std::unique_ptr<MascotInk>> inks;  // by animation file
  std::vector<std::string> covered;
  // The open frame of each popup and overlay member that a mascot page may hold.
  const std::map<std::string, int> openFrame{{"Symbol16asdasd_47", 3},
                                             {"Symbol16asdasdcopy_132", 10},
                                             {"Symbol10adasdacopy_71", 2},
                                             {"Symbol10adasdacopy2_128", 15}};
  int mascots = 0;
  for (int page = 2; page <= 151; ++page) {
    // The mascot, if the page has one: the root's topmost child, showing an animation.
    auto mascotNow = [&]() -> std::pair<const Node*, const AnimationGraphic*> {
      const auto& top = checker_->stage().root()->children();
      if (top.empty()) return {nullptr, nullptr};
      const auto* a = std::get_if<AnimationGraphic>(&top.back()->graphic());
      return {top.back().get(), a && a->data ? a : nullptr};
    };
    std::string error;
    ASSERT_TRUE(checker_->showPage(page, error)) << error;
    auto [mascot, anim] = mascotNow();
    if (!anim) continue;
    ++mascots;
    auto& ink = inks[anim->data->path];
    if (!ink) ink = std::make_unique<MascotInk>(raster, *anim, mascot->worldTransform());
    ASSERT_GT(ink->frames(), 0) << anim->data->path;
    const std::string& file = anim->data->path;
    std::string p = "page " + std::to_string(page) + " (" + file.substr(file.rfind("/m/") + 1) + ")";
    for (const auto& [who, box] : checker_->keepClear(nullptr, mascot, false)) {
      if (ink->inks(ink->frames() - 1, box)) covered.push_back(p + ": settled, the mascot covers " + who);
    }

    std::vector<std::pair<std::string, int>> open;  // widget, frame
    if (checker_->find("exercise") && checker_->find("gavab"))
      open.insert(open.end(), {{"gavab", 2}, {"gavab", 3}});
    if (checker_->find("tark")) open.emplace_back("tark", 2);
    for (const char* name : {"menoo", "help"}) {
      Clip* c = checker_->find(name) ? checker_->find(name)->asClip() : nullptr;
      if (!c) continue;
      auto it = openFrame.find(c->className());
      bool viewer = c->className().rfind("Symbol6", 0) == 0;
      if (it != openFrame.end() || viewer) open.emplace_back(name, viewer ? c->totalFrames() : it->second);
    }
    for (const auto& [name, frame] : open) {
      ASSERT_TRUE(checker_->showPage(page, error)) << error;
      ASSERT_TRUE(checker_->run("stopat " + name + " " + std::to_string(frame) + "\n", error))
          << p << ": " << error;
      const Node* widget = checker_->find(name);
      auto [m, a] = mascotNow();
      ASSERT_TRUE(widget && a) << p << " " << name;
      for (const auto& [who, box] : checker_->keepClear(widget, m, true)) {
        int f = ink->firstFrameOver(box);
        if (f >= 0) {
          covered.push_back(p + " with " + name + " on frame " + std::to_string(frame) + ": frame " +
                            std::to_string(f) + " of the mascot covers " + who);
        }
      }
    }
  }
  EXPECT_EQ(mascots, 25);
  EXPECT_TRUE(covered.empty()) << "the mascot hides what the pupil needs:" << listed(covered);
}

// The checks themselves, on known colours.
TEST(ContrastRatio, MatchesKnownPairs) {
  EXPECT_NEAR(contrast({0, 0, 0}, {1, 1, 1}), 21, 1e-9);
  EXPECT_NEAR(contrast({1, 1, 1}, {1, 1, 1}), 1, 1e-9);
  // #767676 on white is the lightest grey that passes 4.5:1.
  double g = 0x76 / 255.0;
  EXPECT_GT(contrast({g, g, g}, {1, 1, 1}), 4.5);
  double g2 = 0x77 / 255.0;
  EXPECT_LT(contrast({g2, g2, g2}, {1, 1, 1}), 4.5);
}

}  // namespace
}  // namespace morur::testing
