#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QApplication;

namespace quintavo {

class KeyValueStore;
class ProgressStore;

// The program's start-up, run once before any window is set up.
class AppDelegate {
public:
    // The name a window asks for when it connects; one configuration serves all.
    static inline const QString sceneConfigurationName = QStringLiteral("Default Configuration");

    // In order: register the defaults and prune stale favourites and
    // completion marks (this loads the catalogue), write the bar-appearance
    // switch false, and give the whole interface its look with red as the tint.
    // Returns true, as the platform expects.
    // appearance is the command line's choice ("light", "dark"), empty when none was given.
    static bool didFinishLaunching(QApplication& application, ProgressStore& progress, KeyValueStore& store,
                                   const QString& appearance = {});

    // Light or dark by force: the command line's choice ("dark", "light";
    // empty when none was given), else the stored setting "appearance";
    // nothing means the desktop's palette.
    static std::optional<bool> forcedDarkAppearance(const QString& commandLineAppearance,
                                                    const QString& storedAppearance);

    // The interface's look: Fusion, the light or dark palette with red as the
    // tint (highlight, links, checked controls) and the black slider track;
    // it follows the appearance as it changes.
    static void applyAppearance(QApplication& application);
};

} // namespace quintavo
