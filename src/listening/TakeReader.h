#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quintavo {

// A recorded take (WAV, FLAC, or anything else libsndfile reads), read in
// blocks and mixed down to one channel at the file's own rate, so that a
// take of hours costs no more memory than one of seconds.
class TakeReader {
public:
    // A take longer than this is no practice take: the practice file itself
    // runs about half an hour. Refused before a sample is read.
    static constexpr double longestTakeSeconds = 4 * 60 * 60;
    static constexpr int lowestSampleRate = 8000;
    static constexpr int highestSampleRate = 192000;
    static constexpr int largestChannelCount = 64;

    // Opens the file named by its bytes (only a regular file, or a link to
    // one: a FIFO would block and a device never ends). Nothing, with a
    // reason fit for the user, when it cannot be read as audio.
    static std::optional<TakeReader> open(const QByteArray& path, QString* error);

    TakeReader(TakeReader&&) noexcept;
    TakeReader& operator=(TakeReader&&) noexcept;
    ~TakeReader();

    int sampleRate() const { return rate; }
    int channels() const { return channelCount; }
    qint64 frames() const { return frameCount; }
    double seconds() const { return static_cast<double>(frameCount) / rate; }

    // The next frames as mono samples (the channels' mean), at most
    // `capacity`; 0 at the end. A read error (a truncated FLAC, a disk that
    // fails) ends the take early and says why in error().
    int readMono(float* mono, int capacity);
    const QString& error() const { return failure; }

private:
    struct File;
    TakeReader() = default;

    std::unique_ptr<File> file;
    int rate = 0;
    int channelCount = 0;
    qint64 frameCount = 0;
    std::vector<float> interleaved;
    QString failure;
};

} // namespace quintavo
