#pragma once

namespace quintavo {

// FluidSynth mixes its reverb and chorus through OpenMP and starts a team of
// workers for every 64-frame block it renders. With the one effects unit our
// synthesizers have, the team only costs: measured here, an offline render
// took a fifth more CPU with it and playing a lesson a few per cent more, and
// a render already keeps every core busy with chunks of its own. This keeps
// every parallel region on the thread that enters it. OpenMP offers no
// narrower switch that reaches FluidSynth's audio thread, so it holds for
// the whole process; the program and the command line call it once, first
// thing. Without OpenMP in the build it does nothing.
void keepSynthesisOnItsThread();

} // namespace quintavo
