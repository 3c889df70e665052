/*
 * Maps velocities to the three dynamic steps, names those steps, parses velocity thresholds, and
 * folds articulation pieces into the piece they are played on, so scoring can match and judge
 * them.
 */
#include "StrokeQualities.h"

#include <QStringList>

namespace quintavo {

// Agrees with the default thresholds: a velocity of 57 or less is a ghost note here and below 58
// there, and 103 is an accent in both.
Dynamic writtenDynamic(int velocity) {
    if (velocity <= 57)
        return Dynamic::ghost;
    if (velocity >= 103)
        return Dynamic::accent;
    return Dynamic::normal;
}

QString dynamicPlural(Dynamic dynamic) {
    switch (dynamic) {
    case Dynamic::ghost:
        return QStringLiteral("ghost notes");
    case Dynamic::normal:
        return QStringLiteral("normal strokes");
    case Dynamic::accent:
        return QStringLiteral("accents");
    }
    // Reached only for a value outside the three named ones.
    return {};
}

QString dynamicName(Dynamic dynamic) {
    switch (dynamic) {
    case Dynamic::ghost:
        return QStringLiteral("ghost");
    case Dynamic::normal:
        return QStringLiteral("normal");
    case Dynamic::accent:
        return QStringLiteral("accent");
    }
    return {};
}

Dynamic VelocityThresholds::tierOf(int velocity) const {
    if (velocity < soft)
        return Dynamic::ghost;
    if (velocity >= loud)
        return Dynamic::accent;
    return Dynamic::normal;
}

std::optional<VelocityThresholds> VelocityThresholds::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Needs exactly one comma: 40,100 passes this check, while 40,100,5 and 40 do not.
    if (parts.size() != 2)
        return std::nullopt;
    bool softOk = false;
    bool loudOk = false;
    VelocityThresholds thresholds{parts[0].trimmed().toInt(&softOk), parts[1].trimmed().toInt(&loudOk)};
    // Spaces around each number are trimmed; text that is not a whole number, or a pair isValid
    // rejects such as 100,40, gives nothing.
    if (!softOk || !loudOk || !thresholds.isValid())
        return std::nullopt;
    return thresholds;
}

QString VelocityThresholds::text() const {
    return QStringLiteral("%1,%2").arg(soft).arg(loud);
}

KitPiece strikeFamily(KitPiece piece) {
    switch (piece) {
    case KitPiece::crossStick:
        return KitPiece::snare;
    case KitPiece::rideBell:
        return KitPiece::ride;
    default:
        return piece;
    }
}

bool hasArticulations(KitPiece piece) {
    const KitPiece family = strikeFamily(piece);
    // Checked on the family, so the cross-stick and the ride bell count as articulated too.
    return family == KitPiece::snare || family == KitPiece::ride || family == KitPiece::hiHat;
}

HiHatOpening writtenHiHatOpening(KitPiece piece, int note) {
    if (piece != KitPiece::hiHat)
        return HiHatOpening::unknown;
    switch (note) {
    case 42:
    case 62:
        return HiHatOpening::closed;
    case 46:
        return HiHatOpening::open;
    default:
        return HiHatOpening::unknown;
    }
}

QString articulationName(KitPiece piece, HiHatOpening opening) {
    if (piece == KitPiece::hiHat && opening == HiHatOpening::open)
        return QStringLiteral("open hi-hat");
    if (piece == KitPiece::hiHat && opening == HiHatOpening::closed)
        return QStringLiteral("closed hi-hat");
    return pieceName(piece);
}

} // namespace quintavo
