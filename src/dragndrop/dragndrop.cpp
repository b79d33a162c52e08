/*
 * Ties the content's class names to the kit's behaviours: three components by name, the exercise
 * pages by role with services.
 */
#include "dragndrop/dragndrop.hpp"

#include "dragndrop/components.hpp"
#include "dragndrop/exercise_page.hpp"

namespace morur {

void registerDragDropClasses(ClassRegistry& registry, const Services& services) {
  registry.add<Drag>("Drag");
  registry.add<Target>("Target");
  registry.add<Parameters>("Parameters");
  registry.addRole<ExercisePage>(ExercisePage::kRole, services);
}

}  // namespace morur
