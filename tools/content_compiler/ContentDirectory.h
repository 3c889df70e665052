#pragma once

#include "content/ContentModel.h"
#include "content/Diagnostic.h"

#include <QString>

namespace quintavo {

// Reads content/: every folder is a genre named by its folder, every
// *.drums file directly inside one is a sub-genre. Other files (such as the
// format notes) are not lessons and are left alone; a folder inside a genre
// folder is a fault, since its lessons would silently go missing.
ContentSource readContentDirectory(const QString& directory, Diagnostics& diagnostics);

} // namespace quintavo
