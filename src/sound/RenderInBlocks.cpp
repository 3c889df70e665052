/*
 * Splits each driver period into 64-frame slices, aiming fixed per-slice pointer arrays at offsets
 * into the driver's buffers and publishing each slice's first stream frame before FluidSynth
 * renders it.
 */
#include "RenderInBlocks.h"

#include "PlaybackCallback.h"

#include <algorithm>
#include <array>

namespace quintavo {

namespace {

// FluidSynth renders and runs its sample timers in blocks of this size.
constexpr int blockFrames = 64;
// More buffers than any driver hands over (stereo, plus effects pairs).
constexpr int mostBuffers = 16;

} // namespace

int renderInBlocks(void* data, int frames, int effectCount, float* effects[], int outputCount, float* outputs[]) {
    auto& context = *static_cast<PlaybackContext*>(data);
    // Periods with more buffers than the fixed arrays hold render in one call, so all their events
    // carry the period's first frame.
    if (effectCount > mostBuffers || outputCount > mostBuffers)
        return fluid_synth_process(context.synth, frames, effectCount, effects, outputCount, outputs);
    std::array<float*, mostBuffers> effectBlock{};
    std::array<float*, mostBuffers> outputBlock{};
    // For a 256-frame period starting at frame 1000, the slices are stamped 1000, 1064, 1128 and
    // 1192, and the count ends at 1256.
    const quint64 periodStart = context.streamFrame.load(std::memory_order_relaxed);
    for (int done = 0; done < frames; done += blockFrames) {
        const int length = std::min(blockFrames, frames - done);
        for (int i = 0; i < effectCount; ++i)
            effectBlock[static_cast<std::size_t>(i)] = effects[i] != nullptr ? effects[i] + done : nullptr;
        for (int i = 0; i < outputCount; ++i)
            outputBlock[static_cast<std::size_t>(i)] = outputs[i] != nullptr ? outputs[i] + done : nullptr;
        context.streamFrame.store(periodStart + static_cast<quint64>(done), std::memory_order_relaxed);
        // With no effect buffers, the driver's own effects array, possibly null, is passed on
        // unchanged.
        if (fluid_synth_process(context.synth, length, effectCount, effectCount > 0 ? effectBlock.data() : effects,
                                outputCount, outputBlock.data()) != FLUID_OK)
            return FLUID_FAILED;
    }
    context.streamFrame.store(periodStart + static_cast<quint64>(frames), std::memory_order_relaxed);
    return FLUID_OK;
}

} // namespace quintavo
