#include "SynthesisThreads.h"

#ifdef QUINTAVO_HAS_OPENMP
#include <omp.h>
#endif

namespace quintavo {

void keepSynthesisOnItsThread() {
#ifdef QUINTAVO_HAS_OPENMP
    // No level may run in parallel: every region gets a team of one, on
    // whichever thread enters it (an ICV shared by all threads, unlike the
    // per-thread thread count).
    omp_set_max_active_levels(0);
#endif
}

} // namespace quintavo
