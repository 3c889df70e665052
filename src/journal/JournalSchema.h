#pragma once

#include <QStringList>

namespace quintavo {

// The journal's layout as a list of steps: step i brings a file from version
// i to version i + 1. A new file runs them all; an older one the rest.
// Steps are never edited once released, only appended.
const QList<QStringList>& journalMigrationSteps();

} // namespace quintavo
