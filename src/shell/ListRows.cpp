/*
 * Pure helpers that turn catalogue and store data into list-row values: completion bar and
 * percent, stored completion counts, difficulty picture names and the favourites detail line.
 */
#include "ListRows.h"

#include "catalogue/Genre.h"
#include "catalogue/Pattern.h"
#include "platform/KeyValueStore.h"
#include "progress/StoreKeys.h"

#include <algorithm>

namespace quintavo {

float completionFraction(qint64 completed, qint64 total) {
    // A total of zero or less returns before dividing, so no infinity or NaN reaches the bar.
    if (total <= 0)
        return 0.0f;
    return std::clamp(static_cast<float>(completed) / static_cast<float>(total), 0.0f, 1.0f);
}

QString completionPercentText(float fraction) {
    const float percent = std::clamp(fraction, 0.0f, 1.0f) * 100.0f;
    // The cast cuts toward zero, so 0.999 gives 99.9 and shows "99%".
    return QString::number(static_cast<qint64>(percent)) + QLatin1Char('%');
}

qint64 completedCount(const KeyValueStore& store, const SubGenre& subGenre) {
    // The store key is the completion prefix joined to the sub-genre's identifier.
    return store.stringList(StoreKey::completionPrefix + subGenre.identifier).value_or(QStringList{}).size();
}

std::optional<QString> difficultyImageName(qint64 difficulty) {
    if (difficulty < 1)
        return std::nullopt;
    return QStringLiteral("difficulty") + QString::number(difficulty);
}

QString favoritesDetailText(const Pattern& pattern) {
    return pattern.genreName + QStringLiteral(" - ") + pattern.secondaryName().value_or(pattern.subGenreName());
}

} // namespace quintavo
