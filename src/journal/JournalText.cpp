/*
 * Turns journal data into display text: a practice time as a short rounded duration, and a pattern
 * identifier as a title.
 */
#include "JournalText.h"

#include "catalogue/DataStore.h"

#include <QHash>

namespace quintavo {

QString practiceTimeText(qint64 milliseconds) {
    // Rounds to the nearest second, then minute. 89 500 ms gives 90 s and so "2 min"; 3 725 000 ms
    // gives "1 h 02 min".
    const qint64 seconds = (std::max<qint64>(milliseconds, 0) + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString patternTitle(const QString& patternIdentifier) {
    // The table is built once, on the first call, from the shared data store; an identifier it
    // lacks comes back unchanged.
    static const QHash<QString, QString> titles = [] {
        QHash<QString, QString> byFullName;
        for (const Genre& genre : DataStore::shared().genres)
            for (const SubGenre& subGenre : genre.subGenres)
                for (const Pattern& pattern : subGenre.patterns)
                    byFullName.insert(pattern.fullName(),
                                      pattern.name() + QStringLiteral(" · ") + pattern.subGenreName());
        return byFullName;
    }();
    return titles.value(patternIdentifier, patternIdentifier);
}

} // namespace quintavo
