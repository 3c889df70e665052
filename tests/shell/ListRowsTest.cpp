/*
 * Tests small helpers behind list rows. They cover how a completion fraction becomes percent text,
 * how a dragged entry is moved within a list, the difficulty picture name, and the detail line
 * shown for a favourite.
 */
#include "shell/ListRows.h"

#include "catalogue/Pattern.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quintavo {
namespace {

// The percent text is cut toward zero rather than rounded. For example, 2 of 3 is 66.67 and shows
// as "66%", not "67%". A count above the total is capped at "100%", and a total of zero shows
// "0%".
TEST(CompletionPercent, IsTheBarValueCutTowardZero) {
    struct Case {
        qint64 completed;
        qint64 total;
        const char* text;
    };
    const Case cases[] = {
        {2, 3, "66%"}, {1, 3, "33%"}, {0, 3, "0%"},  {3, 3, "100%"}, {1, 7, "14%"},
        // Stale entries counted beyond the patterns still fill the bar only.
        {5, 3, "100%"},
        // An empty sub-genre shows an empty bar rather than a division by zero.
        {0, 0, "0%"},
    };
    // The fraction is computed first and then formatted, so the text always matches what the bar
    // is given.
    for (const Case& c : cases)
        EXPECT_EQ(completionPercentText(completionFraction(c.completed, c.total)), QLatin1String(c.text))
            << c.completed << " of " << c.total;
    // For up to 40 patterns the text equals the whole part of 100 × completed ÷ total.
    for (qint64 total = 1; total <= 40; ++total)
        for (qint64 completed = 0; completed <= total; ++completed)
            EXPECT_EQ(completionPercentText(completionFraction(completed, total)),
                      QString::number(100 * completed / total) + QLatin1Char('%'))
                << completed << " of " << total;
}

// moveEntry takes the entry out at `from` and inserts it at `to`. Starting from A B C, moving 0 to
// 2 gives B C A, and moving 2 to 0 gives C A B.
TEST(FavoritesMove, LandsTheEntryWhereTheTableDroppedIt) {
    struct Case {
        int from;
        int to;
        QStringList expected;
    };
    const Case cases[] = {
        {0, 2, {"B", "C", "A"}},
        {2, 0, {"C", "A", "B"}},
        {1, 2, {"A", "C", "B"}},
        {1, 0, {"B", "A", "C"}},
    };
    for (const Case& c : cases) {
        QStringList list{"A", "B", "C"};
        moveEntry(list, c.from, c.to);
        EXPECT_EQ(list, c.expected) << c.from << " -> " << c.to;
    }
}

TEST(RowTexts, DifficultyPictureAndFavoritesDetail) {
    EXPECT_EQ(difficultyImageName(3), QStringLiteral("difficulty3"));
    // Difficulties of zero and below are expected to give no picture name at all.
    EXPECT_FALSE(difficultyImageName(0));
    EXPECT_FALSE(difficultyImageName(-1));

    Pattern withSecondary;
    // When the identifier has a part after '=', the expected detail is the genre followed by that
    // part. Without one, as in the next case, it is the genre followed by the sub-genre identifier
    // without its two-digit prefix.
    withSecondary.identifier = QStringLiteral("03Billie=Michael Jackson");
    withSecondary.genreName = QStringLiteral("Hits");
    withSecondary.subGenreIdentifier = QStringLiteral("01Hits");
    EXPECT_EQ(favoritesDetailText(withSecondary), QStringLiteral("Hits - Michael Jackson"));

    Pattern plain;
    plain.identifier = QStringLiteral("01Basic Rock Beat");
    plain.genreName = QStringLiteral("Rock & Pop");
    plain.subGenreIdentifier = QStringLiteral("01Rock");
    EXPECT_EQ(favoritesDetailText(plain), QStringLiteral("Rock & Pop - Rock"));
}

} // namespace
} // namespace quintavo
