// Loading the shipped sound font into a new synthesizer, as every start of
// playback does (the previous synthesizer is gone by then, so FluidSynth's own
// sample cache never helps). Measured twice: with the file in the page cache,
// as on every start after the first, and with its pages dropped before each
// load, as on the first start after the device was busy with other things.
#include "platform/Bundle.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray fontPath() {
    const std::optional<QString> path =
        quintavo::Bundle::pathForResource(QStringLiteral("quintavo"), QStringLiteral("sf2"));
    return path ? QFile::encodeName(*path) : QByteArray();
}

// Asks the kernel to forget the file's cached pages. It drops only pages that
// nobody maps, so the share it really dropped is measured separately.
void dropFromPageCache(const QByteArray& path) {
    const int descriptor = ::open(path.constData(), O_RDONLY);
    if (descriptor < 0)
        return;
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
}

// The share of the file's pages that are in memory, from mincore on a mapping
// that is never touched (so it brings nothing in).
double residentShare(const QByteArray& path) {
    const int descriptor = ::open(path.constData(), O_RDONLY);
    if (descriptor < 0)
        return -1.0;
    struct stat status {};
    double share = -1.0;
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
        if (mapping != MAP_FAILED) {
            const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            std::vector<unsigned char> pages((size + pageSize - 1) / pageSize);
            if (::mincore(mapping, size, pages.data()) == 0) {
                std::size_t resident = 0;
                for (unsigned char page : pages)
                    resident += page & 1;
                share = static_cast<double>(resident) / static_cast<double>(pages.size());
            }
            ::munmap(mapping, size);
        }
    }
    ::close(descriptor);
    return share;
}

void loadSoundFont(benchmark::State& state, bool coldPageCache) {
    const QByteArray path = fontPath();
    if (path.isEmpty()) {
        state.SkipWithError("the resource quintavo.sf2 is missing");
        return;
    }
    // The settings the playback engine gives its synthesizers.
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setint(settings, "audio.period-size", 1024);
    double residentAfterDrop = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        fluid_synth_t* synth = new_fluid_synth(settings);
        if (coldPageCache) {
            dropFromPageCache(path);
            residentAfterDrop += residentShare(path);
        }
        state.ResumeTiming();
        const int id = fluid_synth_sfload(synth, path.constData(), 1);
        state.PauseTiming();
        delete_fluid_synth(synth);
        if (id == FLUID_FAILED)
            state.SkipWithError("fluid_synth_sfload failed");
        state.ResumeTiming();
    }
    delete_fluid_settings(settings);
    if (coldPageCache && state.iterations() > 0)
        state.counters["residentAfterDrop"] = residentAfterDrop / static_cast<double>(state.iterations());
    QFile file(QFile::decodeName(path));
    state.counters["fontBytes"] = static_cast<double>(file.size());
    state.SetBytesProcessed(state.iterations() * file.size());
}

BENCHMARK_CAPTURE(loadSoundFont, warmPageCache, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadSoundFont, coldPageCache, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
