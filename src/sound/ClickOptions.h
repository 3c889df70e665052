#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace quintavo {

// How the metronome track of a practice file sounds: what the drummer shapes
// in the "Practice" panel and on the command line. The defaults are the click
// every file had before there was a choice, so a default value writes the
// same bytes as ever.
struct ClickOptions {
    enum class Subdivision { quarters, eighths, triplets, sixteenths, meterGroups };
    enum class Sound { click, woodblock, cowbell, hiHatTick, spokenCount };
    enum class MuteUnit { beats, bars };

    // Louder first beat of the bar, and of each group in odd meters.
    bool accent = false;
    Subdivision subdivision = Subdivision::quarters;
    Sound sound = Sound::click;
    // Percent of the family's click level: independent of the kit's level.
    int levelPercent = 100;
    // Gap click: gapOnBars with the click, then gapOffBars without; 0 and 0
    // is no gap.
    int gapOnBars = 0;
    int gapOffBars = 0;
    // In the gap's silent bars (and randomly muted bars) the whole band falls
    // silent too; the kit picture and the marker keep running.
    bool bandSilentInGaps = false;
    // Random mutes: this share of beats or bars without a click, 0 = none.
    int randomMutePercent = 0;
    MuteUnit randomMuteUnit = MuteUnit::beats;
    quint32 randomMuteSeed = 1;

    static constexpr int minimumLevelPercent = 10;
    static constexpr int maximumGapBars = 16;
    static constexpr int minimumRandomMutePercent = 10;
    static constexpr int maximumRandomMutePercent = 50;

    bool operator==(const ClickOptions&) const = default;

    bool hasGap() const { return gapOnBars > 0 && gapOffBars > 0; }
    // Whether any bar or beat can lose its click.
    bool silencesClicks() const { return hasGap() || randomMutePercent > 0; }

    // Why these options cannot be played, in the words the panel and the
    // command line show; nothing when they can.
    std::optional<QString> problem() const;

    // Names as the store and the command line spell them.
    static QString name(Subdivision subdivision);
    static QString name(Sound sound);
    static QString name(MuteUnit unit);
    static std::optional<Subdivision> subdivisionNamed(const QString& name);
    static std::optional<Sound> soundNamed(const QString& name);
    static std::optional<MuteUnit> muteUnitNamed(const QString& name);
    static QStringList subdivisionNames();
    static QStringList soundNames();
};

// The metronome program's note for the chosen sound. The plain click keeps
// note 37; shaped with accents or subdivisions it moves to the same sound's
// twin that answers velocity.
int clickNote(const ClickOptions& options);

// The spoken count says "one" to "twelve" on these notes; a count beyond
// twelve (there is no such bar in the catalogue) says "twelve". Between the
// counted beats the subdivisions tick on the click's velocity twin.
inline constexpr int firstSpokenCountNote = 81;
inline constexpr int lastSpokenCount = 12;
inline constexpr int spokenCountOffBeatNote = 76;
constexpr int spokenCountNote(qint64 count) {
    return firstSpokenCountNote - 1 + static_cast<int>(count < 1 ? 1 : count > lastSpokenCount ? lastSpokenCount : count);
}

// Which clicks of which bar sound, for one meter: the generator writes it,
// and scoring asks it which beats the drummer played without a click.
// Bars count from the first bar after the count-in.
class ClickPlan {
public:
    ClickPlan(const ClickOptions& options, qint64 beatsPerBar, const QString& timeSignature);

    // The metre's groups in written notes (eighths of 7/8: 2, 2, 3), and how
    // many ticks one written note lasts in the file's bar.
    const QList<int>& groups() const { return meterGroups; }
    qint64 ticksPerGroupUnit() const { return groupUnitTicks; }

    // Bit i set: beat i of body bar `bar` has no click.
    quint64 silentBeats(qint64 bar) const;
    bool isBeatSilent(qint64 bar, qint64 beat) const;
    // Every beat silent; with bandSilentInGaps the band rests too.
    bool isBarSilent(qint64 bar) const;
    bool isBandSilent(qint64 bar) const;

    qint64 beatsPerBar() const { return beats; }
    const ClickOptions& options() const { return shape; }

private:
    ClickOptions shape;
    qint64 beats;
    quint64 allBeats;
    QList<int> meterGroups;
    qint64 groupUnitTicks;
};

// The groups a metre is felt in, in its written notes: 5/8 and 5/4 as 3+2,
// 7/8 as 2+2+3, 7/4 as 4+3, compound metres in threes, anything else one
// group a beat. Empty for a signature whose bar is not beatsPerBar beats.
QList<int> standardMeterGroups(const QString& timeSignature, qint64 beatsPerBar);

} // namespace quintavo
