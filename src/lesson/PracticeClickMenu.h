#pragma once

#include "practice/ClickSettings.h"

#include <QList>
#include <QMenu>
#include <QVariant>

#include <functional>

class QActionGroup;

namespace quintavo {

class ClickSettingsWatch;

// The "Practice" popup's settings as a menu of the menu bar: the accent, the
// subdivision, the sound and level, the gap, the band resting with it, the
// random mutes, the trainer's step in bars and the left-handed kit. It reads
// and writes the same stored settings as the popup and follows them, so the
// two always show the same. A stored value the menu has no entry for (a gap
// of 3 on, 5 off set in the popup) shows as one extra checked entry.
class PracticeClickMenu : public QMenu {
    Q_OBJECT
public:
    explicit PracticeClickMenu(KeyValueStore& store, QWidget* parent = nullptr);

    // The gaps and trainer steps offered, besides "off".
    static const QList<QPair<int, int>>& offeredGaps();
    static const QList<qint64>& offeredTrainerSteps();

private:
    // One exclusive group: its entries carry their value, `current` reads
    // the stored one; `otherText` names a stored value no entry has.
    struct Choices {
        QActionGroup* group = nullptr;
        QAction* other = nullptr;
        std::function<QVariant()> current;
        std::function<QString(const QVariant&)> otherText;
    };
    QActionGroup* addChoices(QMenu* menu, const QString& name, const QList<QPair<QString, QVariant>>& entries,
                             std::function<QVariant()> current, const std::function<void(const QVariant&)>& choose,
                             std::function<QString(const QVariant&)> otherText = {});
    QAction* addSwitch(QMenu* menu, const QString& name, const QString& title,
                       const std::function<void(bool)>& choose);
    void change(const std::function<void(ClickOptions&)>& edit);
    void showStored();

    ClickSettingsWatch* watch;
    ClickSettings settings;
    QAction* accent = nullptr;
    QAction* bandSilent = nullptr;
    QAction* leftHanded = nullptr;
    QList<QAction*> unitEntries;
    QList<Choices> choices;
};

} // namespace quintavo
