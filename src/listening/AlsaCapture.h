#pragma once

#include "listening/CaptureStream.h"
#include "sound/MainThreadWake.h"
#include "sound/SpscRing.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

typedef struct _snd_pcm snd_pcm_t;

namespace quintavo {

// The microphone through ALSA, read on a capture thread of our own. ALSA
// reaches every input a desktop has: the sound cards themselves ("hw:…",
// "plughw:…") and, through its "default", "pulse" and "pipewire" devices,
// whatever source PulseAudio or PipeWire was told to record from. The
// thread waits on the device, converts the period to mono float in buffers
// allocated when opened, runs the detector and hands onsets over through a
// fixed ring, as JACK's process callback does: no lock, no allocation.
class AlsaCapture : public CaptureStream {
public:
    struct Device {
        QString name;        // what ALSA opens, e.g. "default", "hw:CARD=USB,DEV=0"
        QString description; // one line, for the chooser
    };
    // The devices that can record, the desktop's own ("default", "pulse",
    // "pipewire") first.
    static std::vector<Device> captureDevices();

    // Opens `device` at `periodFrames` per period (the device may round it)
    // and starts listening; null with the reason when it does not open.
    static std::unique_ptr<AlsaCapture> open(const QString& device, const OnsetDetector::Settings& detector,
                                             int periodFrames, QString* error);
    // The same for a device defined in ALSA's configuration language by
    // `definition` (a "pcm.NAME { … }" block), for inputs that are not in
    // the system's configuration.
    static std::unique_ptr<AlsaCapture> openDefined(const QByteArray& definition, const QString& name,
                                                    const OnsetDetector::Settings& detector, int periodFrames,
                                                    QString* error);
    ~AlsaCapture() override;
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    int sampleRate() const override { return rate; }
    int periodFrames() const override { return period; }
    bool pop(CapturedOnset* onset) override { return onsets.pop(onset); }
    void watch(std::function<void()> onWake) override { wake.watch(std::move(onWake)); }
    void collectWake() override { wake.collect(); }
    float takePeak() override { return peak.exchange(0, std::memory_order_acq_rel); }
    QString lostReason() const override;

    // Frames read so far (the capture thread's position).
    qint64 framesRead() const { return read.load(std::memory_order_acquire); }
    // Periods the device overran because the thread was late.
    quint32 overruns() const { return overrunCount.load(std::memory_order_acquire); }
    quint32 droppedOnsets() { return onsets.takeDroppedCount(); }

private:
    enum class Sample { float32, int16, int32 };
    AlsaCapture(snd_pcm_t* pcm, int rate, int channels, int period, Sample format,
                const OnsetDetector::Settings& detector);
    static std::unique_ptr<AlsaCapture> configure(snd_pcm_t* pcm, const QString& name,
                                                  OnsetDetector::Settings detector, int periodFrames,
                                                  QString* error);
    void run();
    void convert(int frames);

    snd_pcm_t* pcm;
    int rate;
    int channels;
    int period;
    Sample format;
    OnsetDetector detector;
    std::vector<unsigned char> interleaved; // one period as the device gives it
    std::vector<float> mono;
    SpscRing<CapturedOnset, 256> onsets;
    MainThreadWake wake;
    std::atomic<float> peak{0};
    std::atomic<bool> stopping{false};
    std::atomic<int> lostError{0}; // the device's last error (negative errno); 1: it ran dry
    std::atomic<qint64> read{0};
    std::atomic<quint32> overrunCount{0};
    std::thread thread;
};

} // namespace quintavo
