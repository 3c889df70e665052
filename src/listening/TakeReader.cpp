/*
 * Opens a take through a plain file descriptor, checks that it is a regular file, and checks that
 * libsndfile's header gives a channel count, rate and length within the class limits. Only then
 * does it build a TakeReader that owns the descriptor and the SNDFILE handle. readMono pulls
 * interleaved blocks of at most 4096 frames and averages the channels into the caller's buffer. It
 * closes the handle at the first empty read, so every later call returns 0.
 */
#include "TakeReader.h"

#include "platform/PartialFile.h"

#include <QFile>

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo {

// The destructor body closes the handle before the descriptor member is destroyed. The handle is
// opened with SF_FALSE, so libsndfile does not close the descriptor itself.
struct TakeReader::File {
    FileDescriptor descriptor;
    SNDFILE* handle = nullptr;
    ~File() {
        if (handle != nullptr)
            sf_close(handle);
    }
};

namespace {

// Frames asked of libsndfile at a time: the interleaved buffer holds this
// many frames of every channel.
constexpr int blockFrames = 4096;

} // namespace

// Defaulted here, where File is a complete type, because destroying a unique_ptr<File> needs the
// full definition.
TakeReader::TakeReader(TakeReader&&) noexcept = default;
TakeReader& TakeReader::operator=(TakeReader&&) noexcept = default;
TakeReader::~TakeReader() = default;

std::optional<TakeReader> TakeReader::open(const QByteArray& path, QString* error) {
    const QString shown = QFile::decodeName(path);
    // Fills the caller's message when one was asked for, and yields std::nullopt for each refusal.
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("can't read %1: %2").arg(shown, why);
        return std::nullopt;
    };
    auto file = std::make_unique<File>();
    // Not blocking: opening a FIFO would wait for a writer.
    file->descriptor = FileDescriptor(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file->descriptor.isOpen())
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(file->descriptor.get(), &status) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    // The check is made on the opened descriptor, not the path, so the file tested is the one
    // read. A link to a regular file passes because open follows it.
    if (!S_ISREG(status.st_mode))
        return refuse(QStringLiteral("it is not a regular file"));
    // Reads of a regular file never wait; blocking mode keeps libsndfile's
    // reads whole.
    ::fcntl(file->descriptor.get(), F_SETFL, ::fcntl(file->descriptor.get(), F_GETFL) & ~O_NONBLOCK);

    SF_INFO info{};
    file->handle = sf_open_fd(file->descriptor.get(), SFM_READ, &info, SF_FALSE);
    if (file->handle == nullptr)
        return refuse(QStringLiteral("it is not an audio file libsndfile reads (%1)")
                          .arg(QString::fromLocal8Bit(sf_strerror(nullptr))));
    if (info.channels < 1 || info.channels > largestChannelCount)
        return refuse(QStringLiteral("it has %1 channels (at most %2)").arg(info.channels).arg(largestChannelCount));
    if (info.samplerate < lowestSampleRate || info.samplerate > highestSampleRate)
        return refuse(QStringLiteral("its sample rate is %1 Hz (%2 to %3 Hz are read)")
                          .arg(info.samplerate)
                          .arg(lowestSampleRate)
                          .arg(highestSampleRate));
    if (info.frames <= 0)
        return refuse(QStringLiteral("it holds no audio"));
    // E.g. four hours at 48000 Hz is 691200000 frames; anything longer is refused.
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    if (seconds > longestTakeSeconds)
        return refuse(QStringLiteral("it runs %1 hours, longer than any take (at most %2)")
                          .arg(seconds / 3600, 0, 'f', 1)
                          .arg(longestTakeSeconds / 3600, 0, 'f', 0));

    TakeReader reader;
    reader.file = std::move(file);
    reader.rate = info.samplerate;
    reader.channelCount = info.channels;
    reader.frameCount = info.frames;
    // Sized once for a whole block of every channel, e.g. 4096 × 2 = 8192 floats for stereo, so
    // readMono never grows it.
    reader.interleaved.resize(static_cast<std::size_t>(blockFrames) * static_cast<std::size_t>(info.channels));
    return reader;
}

int TakeReader::readMono(float* mono, int capacity) {
    // The handle is null once the take has ended or failed.
    if (!file || file->handle == nullptr)
        return 0;
    int total = 0;
    while (total < capacity) {
        const int wanted = std::min(capacity - total, blockFrames);
        const sf_count_t got = sf_readf_float(file->handle, interleaved.data(), wanted);
        // failure is set only when libsndfile reports an error. A plain end leaves it empty, and
        // listenToTake treats that as a complete take.
        if (got <= 0) {
            if (sf_error(file->handle) != SF_ERR_NO_ERROR)
                failure = QString::fromLocal8Bit(sf_strerror(file->handle));
            // The take ends here: a later call reads nothing more.
            sf_close(file->handle);
            file->handle = nullptr;
            break;
        }
        // Each frame becomes the mean of its channels, e.g. stereo 0.8 and −0.2 give 0.3.
        const float scale = 1.0f / static_cast<float>(channelCount);
        for (sf_count_t frame = 0; frame < got; ++frame) {
            const float* samples = interleaved.data() + frame * channelCount;
            float sum = 0;
            for (int channel = 0; channel < channelCount; ++channel)
                sum += samples[channel];
            // wanted never exceeds capacity − total, so writes stay within the caller's capacity
            // floats.
            mono[total + frame] = sum * scale;
        }
        total += static_cast<int>(got);
    }
    return total;
}

} // namespace quintavo
