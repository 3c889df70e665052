#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <stdexcept>
#include <string>
#include <vector>

namespace quintavo {

// The parts of a SoundFont 2.01 file that the builder reads and writes, kept
// as the file's hierarchy (preset → zones → instrument → zones → sample)
// rather than as its flat index tables, so that building a font is list
// editing and only the writer has to count bag and generator indexes.

// Generator numbers of the SoundFont 2.01 format that the builder looks at.
namespace generator {
inline constexpr quint16 reverbEffectsSend = 16;
inline constexpr quint16 holdModEnv = 27;
inline constexpr quint16 decayModEnv = 28;
inline constexpr quint16 keynumToModEnvHold = 31;
inline constexpr quint16 keynumToModEnvDecay = 32;
inline constexpr quint16 holdVolEnv = 35;
inline constexpr quint16 decayVolEnv = 36;
inline constexpr quint16 sustainVolEnv = 37;
inline constexpr quint16 releaseVolEnv = 38;
inline constexpr quint16 keynumToVolEnvHold = 39;
inline constexpr quint16 keynumToVolEnvDecay = 40;
inline constexpr quint16 instrument = 41;
inline constexpr quint16 keyRange = 43;
inline constexpr quint16 velRange = 44;
inline constexpr quint16 keynum = 46;
inline constexpr quint16 initialAttenuation = 48;
inline constexpr quint16 sampleID = 53;
inline constexpr quint16 exclusiveClass = 57;
inline constexpr quint16 overridingRootKey = 58;
inline constexpr quint16 endOper = 60; // one past the last defined generator
} // namespace generator

// Sample types of the sample header.
namespace sampleType {
inline constexpr quint16 mono = 1;
inline constexpr quint16 romFlag = 0x8000;
} // namespace sampleType

struct Generator {
    quint16 type = 0;
    qint16 amount = 0; // key and velocity ranges hold the low byte first

    bool operator==(const Generator&) const = default;
};

struct Modulator {
    quint16 source = 0;
    quint16 destination = 0;
    qint16 amount = 0;
    quint16 amountSource = 0;
    quint16 transform = 0;

    bool operator==(const Modulator&) const = default;
};

struct Zone {
    std::vector<Generator> generators;
    std::vector<Modulator> modulators;

    bool operator==(const Zone&) const = default;
};

struct Instrument {
    std::string name;
    std::vector<Zone> zones;

    bool operator==(const Instrument&) const = default;
};

struct Preset {
    std::string name;
    quint16 program = 0;
    quint16 bank = 0;
    quint32 library = 0;
    quint32 genre = 0;
    quint32 morphology = 0;
    std::vector<Zone> zones;

    bool operator==(const Preset&) const = default;
};

// Positions count 16-bit sample points from the start of the sample data.
struct SampleHeader {
    std::string name;
    quint32 start = 0;
    quint32 end = 0;
    quint32 loopStart = 0;
    quint32 loopEnd = 0;
    quint32 sampleRate = 0;
    quint8 originalPitch = 60;
    qint8 pitchCorrection = 0;
    quint16 link = 0;
    quint16 type = sampleType::mono;

    bool operator==(const SampleHeader&) const = default;
};

// One text sub-chunk of the INFO list, such as "INAM" or "ICOP".
struct InfoText {
    std::string id;
    std::string text;

    bool operator==(const InfoText&) const = default;
};

struct SoundFont {
    quint16 versionMajor = 2;
    quint16 versionMinor = 1;
    std::vector<InfoText> info;
    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<SampleHeader> samples;
    // Little-endian 16-bit points, exactly as stored in the file's smpl chunk.
    // A font read from a mapped file refers to the mapping instead of a copy.
    QByteArray sampleData;

    bool operator==(const SoundFont&) const = default;
};

// Why a font could not be read or built; the tools print it after the file name.
class SoundFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quintavo
