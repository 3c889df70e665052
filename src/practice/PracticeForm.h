#pragma once

#include "PatternFile.h"
#include "PracticeSession.h"
#include "catalogue/Pattern.h"
#include "sound/ClickOptions.h"

#include <QByteArray>

#include <optional>

namespace quintavo {

// Where the markers over the notation stand: the groove's picture and the
// fill page's picture. A fraction of the picture from 0 to below 1; a
// negative one hides that marker; nothing leaves it where it is.
struct MarkerPlaces {
    std::optional<double> groove;
    std::optional<double> page;
};

// What the lesson screen and the fills player play differently; the rest of
// practising is the same and lives in PracticePlayer. A form says which file
// to play and where the markers stand at a heard position.
class PracticeForm {
public:
    virtual ~PracticeForm() = default;

    virtual PracticeSession::Player player() const = 0;
    virtual const Pattern& pattern() const = 0;
    // The file for this tempo; `countInSetting` is the user's count-in switch,
    // `click` how the drummer shaped the metronome.
    virtual QByteArray file(qint64 tempo, bool countInSetting, const ClickOptions& click) const = 0;
    // Whether that file starts with a count-in bar.
    virtual bool countsIn(bool countInSetting) const = 0;
    // Beats of the count-in bar and of each bar as the file counts them.
    virtual qint64 countInBeats() const = 0;
    // Beats of one pass of the lanes: the span between two bar markers.
    virtual double passBeats() const = 0;
    // Where the markers stand `beats` after the first pass began.
    virtual MarkerPlaces markersAt(double beats) const = 0;
    // Whether the practice timer and the tempo trainer run with this form.
    virtual bool hasPracticeAids() const = 0;
    // Channels this form plays at all (the fills player has no bass line).
    virtual bool offersChannel(int channel) const = 0;
};

// The lesson screen: the groove for about 30 minutes, with the user's
// count-in, the marker over the groove's picture, the practice aids.
class LessonForm final : public PracticeForm {
public:
    explicit LessonForm(Pattern pattern) : lesson(std::move(pattern)) {}

    PracticeSession::Player player() const override { return PracticeSession::Player::lesson; }
    const Pattern& pattern() const override { return lesson; }
    QByteArray file(qint64 tempo, bool countInSetting, const ClickOptions& click) const override;
    bool countsIn(bool countInSetting) const override { return countInSetting; }
    qint64 countInBeats() const override;
    double passBeats() const override;
    MarkerPlaces markersAt(double beats) const override;
    bool hasPracticeAids() const override { return true; }
    bool offersChannel(int) const override { return true; }

private:
    Pattern lesson;
};

// The fills player: groove units ending in one fill every cycle, always
// counted in; the groove's marker runs during the groove units and the fill
// page's during the fill.
class FillsForm final : public PracticeForm {
public:
    FillsForm(Pattern pattern, int fillIndex, PatternFile::FillsCycle cycle)
        : groove(std::move(pattern)), fillIndex(fillIndex), cycle(cycle) {}

    PracticeSession::Player player() const override { return PracticeSession::Player::fills; }
    const Pattern& pattern() const override { return groove; }
    QByteArray file(qint64 tempo, bool countInSetting, const ClickOptions& click) const override;
    bool countsIn(bool) const override { return true; }
    qint64 countInBeats() const override;
    double passBeats() const override;
    MarkerPlaces markersAt(double beats) const override;
    bool hasPracticeAids() const override { return false; }
    bool offersChannel(int channel) const override;

private:
    Pattern groove;
    int fillIndex;
    PatternFile::FillsCycle cycle;
};

} // namespace quintavo
