#pragma once

#include <QLatin1StringView>

// The shell's own keys in the per-user store, beside those of the progress store.
namespace quintavo::ShellKey {

// Window set-ups so far: one counter for the newsletter offer, one for the
// review request.
inline constexpr QLatin1StringView appStarts{"APP_STARTS"};
inline constexpr QLatin1StringView appStartsForReview{"APP_STARTS_FOR_REVIEW"};
// A bar-appearance switch of the platform the screens were designed for;
// written false at every launch so the store reads the same everywhere.
inline constexpr QLatin1StringView barsApplyChromelessEverywhere{"UIBarsApplyChromelessEverywhere"};
// The main window's size and position (base64 of QWidget::saveGeometry).
inline constexpr QLatin1StringView windowGeometry{"windowGeometry"};
// The identifier of the lesson shown last, opened again at start-up.
inline constexpr QLatin1StringView lastLesson{"lastLesson"};
// "phone" or "desktop": forces the narrow or the wide layout.
inline constexpr QLatin1StringView deviceIdiom{"deviceIdiom"};

} // namespace quintavo::ShellKey
