// The app on the runtime, and the one way hosts (the window, the headless driver, the browser)
// create it: App::load reads and checks the content, an App over that content registers every
// behaviour and hands each the app's navigation, and createStage gives the host a stage to drive.
// Depends on: runtime, the page book and navigation, and every floor it assembles (menu, widgets,
// the exercise kit). Hosts include this header and nothing else of the app.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/app_root.hpp"
#include "app/back_route.hpp"
#include "book/navigation.hpp"
#include "book/page_book.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"
#include "runtime/stage.hpp"

namespace morur {

class App {
 public:
  // The checks the content must pass for this app: known class names, expected children, settings.
  static ContentChecks contentChecks();
  // Loads the content folder `dir` with those checks; `decoder`, where the host has one, also
  // decodes every picture, animation and sound the content names.
  static LoadResult load(const std::string& dir, std::shared_ptr<const AssetDecoder> decoder = nullptr);
  // The content of the folder `dir`: read from the snapshot file `snapshot` where one is named (no
  // parse and no checks: the build that wrote it ran them; a damaged snapshot or one of another
  // build is an error naming it), else loaded and checked from the folder's JSON as load does, with
  // the decoder `decoder` makes (none when it is empty).
  static LoadResult open(const std::string& dir, const std::string& snapshot,
                         const std::function<std::shared_ptr<const AssetDecoder>()>& decoder = {});

  // The app over loaded content: its behaviours registered, each handed the navigation.
  explicit App(std::shared_ptr<const ContentLibrary> library);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // A new stage over the app's content and classes, not started; the App must outlive it.
  std::unique_ptr<Stage> createStage(Platform& platform, SoundMixer& mixer, AnimationLoader& loader) const;

  const ContentLibrary& library() const { return *library_; }
  const ClassRegistry& classes() const { return classes_; }
  const Services& services() const { return services_; }
  const PageBook& book() const { return book_; }

  // The screens of the way back (back_route.hpp), for hosts that keep a history: the screen shown
  // now ("start", depth 0, when the stage's root is not the app's), and showing one by its name.
  static Screen screen(const Stage& stage);
  static bool openScreen(Stage& stage, const std::string& name);

 private:
  std::shared_ptr<const ContentLibrary> library_;
  PageBook book_;
  RootNavigation navigation_;
  Services services_;
  ClassRegistry classes_;
};

// Registers the behaviours of the shell, the menu, the exercises and the widgets, handing each
// `services` (which must outlive the registry).
void registerAppClasses(ClassRegistry& registry, const Services& services);

}  // namespace morur
