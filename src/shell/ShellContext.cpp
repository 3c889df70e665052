/*
 * Builds the program's one shared context from the process-wide catalogue, store, progress store,
 * notification centre and main-queue scheduler.
 */
#include "ShellContext.h"

#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "platform/NotificationCenter.h"
#include "progress/ProgressStore.h"

namespace quintavo {

ShellContext& ShellContext::standard() {
    // A function-local static: built once on the first call, even under concurrent calls, and the
    // same object is returned afterwards.
    static ShellContext context{DataStore::shared(), KeyValueStore::standard(), ProgressStore::standard(),
                                NotificationCenter::defaultCenter(), mainQueueScheduler()};
    return context;
}

} // namespace quintavo
