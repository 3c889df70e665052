/*
 * Keeps each limb's latest key and hit time, plus a count of pattern passes, all fed by note().
 * statusLine turns that state into one line that can be redrawn in place. The static hitLine and
 * passLine each format a single event with its time. A slot that has never been hit holds key -1,
 * and the status line shows it as a dash.
 */
#include "LiveHitDisplay.h"

#include "catalogue/TextFormatting.h"
#include "sound/PlaybackCallback.h"

namespace quintavo {

namespace {

// Left to right as a drummer reads a kit from the throne.
constexpr std::array<Limb, 4> shownOrder{Limb::leftHand, Limb::leftFoot, Limb::rightFoot, Limb::rightHand};

// A limb's position in shownOrder is also its slot in lastHits, so stored hits and the status line
// columns line up.
std::size_t slotOf(Limb limb) {
    return static_cast<std::size_t>(std::find(shownOrder.begin(), shownOrder.end(), limb) -
                                    shownOrder.begin());
}

QString shortName(Limb limb) {
    switch (limb) {
    case Limb::leftHand:
        return QStringLiteral("LH");
    case Limb::leftFoot:
        return QStringLiteral("LF");
    case Limb::rightFoot:
        return QStringLiteral("RF");
    case Limb::rightHand:
        return QStringLiteral("RH");
    }
    return {};
}

// Whole seconds go to formatMinutesSeconds and the remaining milliseconds are zero-padded to three
// digits: 1250 gives 1 second and "250", as in 00:01.250.
QString timestamp(qint64 milliseconds) {
    return QStringLiteral("%1.%2")
        .arg(formatMinutesSeconds(static_cast<int>(milliseconds / 1000)))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

void LiveHitDisplay::note(Limb limb, int key, qint64 milliseconds) {
    // The bar marker on the left foot only counts a pass; it never lights or overwrites the
    // left-foot slot.
    if (limb == Limb::leftFoot && key == barMarkerNote) {
        ++passCount;
        return;
    }
    lastHits[slotOf(limb)] = {key, milliseconds};
}

QString LiveHitDisplay::statusLine(qint64 nowMilliseconds) const {
    // The carriage return puts the cursor back at the line start so each draw overwrites the last;
    // the pass count is right-aligned in three places.
    QString line = QStringLiteral("\rbar %1").arg(passCount, 3);
    for (Limb limb : shownOrder) {
        const LastHit& hit = lastHits[slotOf(limb)];
        // A hit is lit only while it is under 100 ms old: a hit at 900 ms is lit at 999 and dark
        // from 1000.
        const bool lit = hit.key >= 0 && nowMilliseconds - hit.at < blinkMilliseconds;
        const QString key = hit.key >= 0 ? QStringLiteral("%1").arg(hit.key, 2) : QStringLiteral(" -");
        line += QStringLiteral("   %1 %2 %3")
                    .arg(shortName(limb), lit ? QStringLiteral("●") : QStringLiteral("·"), key);
    }
    return line + QStringLiteral("   ") + formatMinutesSeconds(static_cast<int>(nowMilliseconds / 1000));
}

QString LiveHitDisplay::hitLine(Limb limb, int key, qint64 milliseconds) {
    return QStringLiteral("%1  %2  %3").arg(timestamp(milliseconds), displayName(limb)).arg(key);
}

QString LiveHitDisplay::passLine(qint64 pass, qint64 milliseconds) {
    return QStringLiteral("%1  bar %2").arg(timestamp(milliseconds)).arg(pass);
}

} // namespace quintavo
