/*
 * Probes for a PulseAudio server by connecting a bare client context on a private main loop, then
 * turning the loop until the context is ready, fails or the time limit passes. Every path,
 * including early failure, leaves through the same cleanup, so the context and the loop are
 * released however the probe ends.
 */
#include "PulseAudioServer.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>

#include <chrono>

namespace quintavo {

namespace {

// A local server answers in milliseconds; one that takes longer than this
// would not carry a drummer's timing anyway.
constexpr auto connectLimit = std::chrono::seconds(3);
// Each turn of the loop waits at most 50 ms, so the deadline is checked about twenty times a
// second and overshoots it by at most one wait.
constexpr int pollMicroseconds = 50'000;

QString unreachable(const char* detail) {
    return QStringLiteral("no PulseAudio or PipeWire server answers (%1)").arg(QString::fromUtf8(detail));
}

} // namespace

std::optional<QString> pulseAudioUnreachableReason() {
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr)
        return unreachable("no memory for a client");
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Quintavo");
    std::optional<QString> reason;
    if (context == nullptr) {
        reason = unreachable("no memory for a client");
    } else if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        reason = unreachable(pa_strerror(pa_context_errno(context)));
    } else {
        const auto deadline = std::chrono::steady_clock::now() + connectLimit;
        for (;;) {
            // Connect only starts the handshake; a refusal arrives later as a state change, so the
            // state is read on every turn.
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY)
                break;
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                reason = unreachable(pa_strerror(pa_context_errno(context)));
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                // This text names connectLimit's value by hand; changing one means changing the
                // other.
                reason = unreachable("it did not answer within 3 seconds");
                break;
            }
            if (pa_mainloop_prepare(loop, pollMicroseconds) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0) {
                reason = unreachable("its connection broke");
                break;
            }
        }
        // Disconnect follows only a successful connect call, while the unref below runs whenever a
        // context was created, even if connect failed.
        pa_context_disconnect(context);
    }
    if (context != nullptr)
        pa_context_unref(context);
    pa_mainloop_free(loop);
    return reason;
}

} // namespace quintavo
