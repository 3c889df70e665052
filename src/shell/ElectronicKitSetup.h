#pragma once

#include <QString>

namespace quintavo {

class KeyValueStore;

// Starts listening for the drummer's kit: registers the kit's settings,
// opens the input stored as "midiInput" (or `inputForThisRun`, from the
// command line, which is not stored), follows later changes of the setting,
// and lets every lesson screen score playing along.
void setUpElectronicKit(KeyValueStore& store, const QString& inputForThisRun = {});

} // namespace quintavo
