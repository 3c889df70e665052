/*
 * Maps a section number to a newly allocated list screen of that section, one class per Section
 * value.
 */
#include "SectionScreens.h"

#include "FavoritesViewController.h"
#include "GroovesViewController.h"
#include "HitsViewController.h"
#include "MyGroovesViewController.h"
#include "PracticeViewController.h"
#include "TechniqueViewController.h"

namespace quintavo {

ListViewController* makeSectionScreen(ShellContext& context, int section) {
    switch (Section(section)) {
    case Section::grooves:
        return new GroovesViewController(context);
    case Section::practice:
        return new PracticeViewController(context);
    case Section::technique:
        return new TechniqueViewController(context);
    case Section::hits:
        return new HitsViewController(context);
    case Section::favorites:
        return new FavoritesViewController(context);
    case Section::myGrooves:
        return new MyGroovesViewController(context);
    }
    // A number outside the Section values gives null, so callers must not pass one.
    return nullptr;
}

} // namespace quintavo
