#pragma once

#include "catalogue/Pattern.h"
#include "grooves/GrooveFileImport.h"
#include "platform/Result.h"

namespace quintavo {

// A catalogue lesson as a groove the user can edit ("Edit a copy"): the
// groove lanes it plays, read back from the very file the lesson screen
// plays, each limb's notes turned into the voice and stroke the kit table
// gives them, on the coarsest grid that holds every stroke. What a groove
// cannot hold (grace notes of flams and drags, the crash after a fill, a
// bass line, the fills) is named in the notes.
Result<ImportedGroove> grooveOfLesson(const Pattern& pattern, const QString& name);

} // namespace quintavo
