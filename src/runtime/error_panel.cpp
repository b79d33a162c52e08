/*
 * Puts a panel listing content errors on the stage, takes it down and reads its text back. The
 * panel is found again only by its node name, so the stage itself holds the state.
 */
#include "runtime/error_panel.hpp"

#include <memory>
#include <string>

namespace morur {

namespace {

constexpr size_t kShownErrors = 6;

}  // namespace

// An empty list still puts up the panel with its heading; only clearContentErrors takes it down.
void showContentErrors(Stage& stage, const std::vector<ContentError>& errors) {
  // Removes the earlier panel first, so repeated calls don't stack panels under one name.
  clearContentErrors(stage);
  const Rect screen{0, 0, stage.library().stageWidth, stage.library().stageHeight};
  auto panel = std::make_shared<Node>(stage);
  panel->setName(kErrorPanelName);
  panel->mouseEnabled = false;
  panel->mouseChildren = false;
  ShapeGraphic sheet;
  // On a stage 1280 high the sheet runs from 656 to 1256, leaving 24 below as at the sides.
  sheet.box = {24, screen.h - 624, screen.w - 48, 600};
  sheet.radius = 24;
  sheet.fill = {127, 29, 29, 240};
  sheet.stroke = {254, 202, 202, 255};
  sheet.strokeWidth = 3;
  panel->setGraphic(sheet);

  std::string lines;
  for (size_t i = 0; i < errors.size() && i < kShownErrors; ++i) {
    if (!lines.empty()) lines += "\n";
    lines += errors[i].text();
  }
  // Eight errors give six entries and then "… 2 more".
  if (errors.size() > kShownErrors) lines += "\n… " + std::to_string(errors.size() - kShownErrors) + " more";

  auto heading = std::make_shared<Node>(stage);
  TextGraphic title;
  title.text = "The content does not load; the app shows the last content that did:";
  title.box = {48, screen.h - 608, screen.w - 96, 44};
  title.size = 22;
  title.bold = true;
  title.color = {255, 255, 255, 255};
  title.direction = TextGraphic::Direction::Ltr;
  heading->setGraphic(title);
  panel->addChild(heading);

  auto body = std::make_shared<Node>(stage);
  TextGraphic text;
  text.text = lines;
  text.box = {48, screen.h - 556, screen.w - 96, 520};
  text.size = 18;
  text.color = {254, 226, 226, 255};
  // Each line starts with its file name, so it reads left to right; Persian inside is shaped.
  text.direction = TextGraphic::Direction::Ltr;
  text.vcenter = false;
  body->setGraphic(text);
  body->setName("lines");
  panel->addChild(body);

  stage.stageNode().addChild(panel);
  stage.markDirty();
}

void clearContentErrors(Stage& stage) {
  if (Node* panel = stage.stageNode().findChild(kErrorPanelName)) {
    stage.stageNode().removeChild(*panel);
    stage.markDirty();
  }
}

// Relies on the name "lines" given to the body node above; without a panel the result is empty.
std::string contentErrorsShown(Stage& stage) {
  Node* panel = stage.stageNode().findChild(kErrorPanelName);
  return panel ? panel->child("lines").text() : "";
}

}  // namespace morur
