/*
 * Builds the Practice menu of the menu bar out of switches and exclusive choice groups, each entry
 * carrying the value it stores. Choosing an entry either edits a copy of the stored click options
 * through change or writes the trainer step or handedness straight to the settings. A watch on the
 * store calls showStored on every change, whether it comes from here or elsewhere. showStored sets
 * every check from the store and enables the entries that depend on others. For groups that allow
 * it, it also reveals an extra entry for a stored value that isn't on offer. The switches and
 * groups must all exist before showStored first runs, because it walks them.
 */
#include "PracticeClickMenu.h"

#include "PracticeClickView.h"

#include "practice/ClickSettingsWatch.h"

#include <QActionGroup>
#include <QPoint>

namespace quintavo {

namespace {

// Makes one entry per name, titled by the title at the same index, or by the name itself where
// `titles` runs short. The value stored is always the name.
QList<QPair<QString, QVariant>> named(const QStringList& names, const QStringList& titles) {
    QList<QPair<QString, QVariant>> entries;
    for (qsizetype i = 0; i < names.size(); ++i)
        entries.append({titles.value(i, names[i]), names[i]});
    return entries;
}

// Counts from `from` to `to` inclusive, in the direction given by the sign of `step`. For example,
// percents(100, 70, -10) gives 100, 90, 80 and 70.
QList<QPair<QString, QVariant>> percents(int from, int to, int step) {
    QList<QPair<QString, QVariant>> entries;
    for (int percent = from; step > 0 ? percent <= to : percent >= to; percent += step)
        entries.append({PracticeClickView::shareText(percent), percent});
    return entries;
}

// How an entry's value reads in its object name ("ClickGap.2,1").
QString valueKey(const QVariant& value) {
    // A point is spelled out as its two coordinates. Names, percents and bar counts convert
    // directly, so each entry's object name stays distinct.
    if (value.typeId() == QMetaType::QPoint)
        return QStringLiteral("%1,%2").arg(value.toPoint().x()).arg(value.toPoint().y());
    return value.toString();
}

} // namespace

const QList<QPair<int, int>>& PracticeClickMenu::offeredGaps() {
    // Each pair is (on bars, off bars). The constructor adds "off" itself, as (0, 0), ahead of
    // these.
    static const QList<QPair<int, int>> gaps{{1, 1}, {2, 1}, {2, 2}, {4, 2}, {4, 4}, {8, 8}};
    return gaps;
}

const QList<qint64>& PracticeClickMenu::offeredTrainerSteps() {
    // Steps are in bars. The constructor adds 0, "by seconds", ahead of these.
    static const QList<qint64> bars{1, 2, 4, 8, 16};
    return bars;
}

PracticeClickMenu::PracticeClickMenu(KeyValueStore& store, QWidget* parent)
    : QMenu(tr("Pr&actice"), parent), watch(new ClickSettingsWatch(store, this)), settings(store) {
    setObjectName(QStringLiteral("Practice"));

    // A switch stores its value on each trigger. showStored sets its check, not this line.
    accent = addSwitch(this, QStringLiteral("ClickAccent"), tr("Accent the First Beat"),
                       [this](bool on) { change([on](ClickOptions& o) { o.accent = on; }); });
    addChoices(
        addMenu(tr("Subdivision")), QStringLiteral("ClickSubdivision"),
        named(ClickOptions::subdivisionNames(), PracticeClickView::subdivisionTitles()),
        [this] { return ClickOptions::name(settings.options().subdivision); },
        [this](const QVariant& value) {
            change([&](ClickOptions& o) {
                // A name the options don't know leaves the subdivision as it was.
                o.subdivision = ClickOptions::subdivisionNamed(value.toString()).value_or(o.subdivision);
            });
        });
    addChoices(
        addMenu(tr("Sound")), QStringLiteral("ClickSound"),
        named(ClickOptions::soundNames(), PracticeClickView::soundTitles()),
        [this] { return ClickOptions::name(settings.options().sound); },
        [this](const QVariant& value) {
            change([&](ClickOptions& o) { o.sound = ClickOptions::soundNamed(value.toString()).value_or(o.sound); });
        });
    addChoices(
        addMenu(tr("Click Level")), QStringLiteral("ClickLevel"),
        percents(100, ClickOptions::minimumLevelPercent, -10), [this] { return settings.options().levelPercent; },
        [this](const QVariant& value) { change([&](ClickOptions& o) { o.levelPercent = value.toInt(); }); },
        [](const QVariant& value) { return PracticeClickView::shareText(value.toInt()); });
    addSeparator();

    // (0, 0) means no gap and comes first. `current` reports every options value without a gap as
    // (0, 0), so it matches that entry.
    QList<QPair<QString, QVariant>> gaps{{PracticeClickView::gapText(0, 0), QPoint(0, 0)}};
    for (const auto& [on, off] : offeredGaps())
        gaps.append({PracticeClickView::gapText(on, off), QPoint(on, off)});
    addChoices(
        addMenu(tr("Gap")), QStringLiteral("ClickGap"), gaps,
        [this] {
            const ClickOptions o = settings.options();
            return o.hasGap() ? QPoint(o.gapOnBars, o.gapOffBars) : QPoint(0, 0);
        },
        [this](const QVariant& value) {
            change([&](ClickOptions& o) {
                // Both bar counts come from one point, so choosing "off" stores 0 on and 0 off in
                // a single change.
                o.gapOnBars = value.toPoint().x();
                o.gapOffBars = value.toPoint().y();
            });
        },
        [](const QVariant& value) { return PracticeClickView::gapText(value.toPoint().x(), value.toPoint().y()); });
    QMenu* mutes = addMenu(tr("Random Mutes"));
    addChoices(
        mutes, QStringLiteral("ClickRandomMute"),
        QList<QPair<QString, QVariant>>{{PracticeClickView::shareText(0), 0}} +
            percents(ClickOptions::minimumRandomMutePercent, ClickOptions::maximumRandomMutePercent, 10),
        [this] { return settings.options().randomMutePercent; },
        [this](const QVariant& value) { change([&](ClickOptions& o) { o.randomMutePercent = value.toInt(); }); },
        [](const QVariant& value) { return PracticeClickView::shareText(value.toInt()); });
    mutes->addSeparator();
    // The unit entries are kept so showStored can enable them only while random mutes are above 0.
    unitEntries = addChoices(
                      mutes, QStringLiteral("ClickRandomMuteUnit"),
                      {{tr("Of Beats"), ClickOptions::name(ClickOptions::MuteUnit::beats)},
                       {tr("Of Bars"), ClickOptions::name(ClickOptions::MuteUnit::bars)}},
                      [this] { return ClickOptions::name(settings.options().randomMuteUnit); },
                      [this](const QVariant& value) {
                          change([&](ClickOptions& o) {
                              o.randomMuteUnit = ClickOptions::muteUnitNamed(value.toString()).value_or(o.randomMuteUnit);
                          });
                      })
                      ->actions();
    // showStored enables this switch only while the options silence clicks.
    bandSilent = addSwitch(this, QStringLiteral("ClickGapSilentBand"), tr("Band Rests Too"),
                           [this](bool on) { change([on](ClickOptions& o) { o.bandSilentInGaps = on; }); });
    addSeparator();

    // The list starts with 0, which reads as stepping by seconds.
    QList<QPair<QString, QVariant>> steps{{PracticeClickView::trainerText(0), qint64{0}}};
    for (qint64 bars : offeredTrainerSteps())
        steps.append({PracticeClickView::trainerText(bars), bars});
    addChoices(
        addMenu(tr("Trainer Steps")), QStringLiteral("TrainerStepBars"), steps,
        [this] { return settings.trainerStepBars(); },
        [this](const QVariant& value) { settings.setTrainerStepBars(value.toLongLong()); },
        [](const QVariant& value) { return PracticeClickView::trainerText(value.toLongLong()); });
    leftHanded = addSwitch(this, QStringLiteral("LeftHanded"), tr("Left-Handed Kit"),
                           [this](bool on) { settings.setLeftHanded(on); });

    // Every change in the store redraws the whole menu, whichever of the three signals reports it.
    connect(watch, &ClickSettingsWatch::optionsChanged, this, &PracticeClickMenu::showStored);
    connect(watch, &ClickSettingsWatch::trainerStepBarsChanged, this, &PracticeClickMenu::showStored);
    connect(watch, &ClickSettingsWatch::leftHandedChanged, this, &PracticeClickMenu::showStored);
    // Brings every check into line with the store before the menu is first shown.
    showStored();
}

QAction* PracticeClickMenu::addSwitch(QMenu* menu, const QString& name, const QString& title,
                                      const std::function<void(bool)>& choose) {
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    action->setCheckable(true);
    // QAction::triggered passes the new checked state on to `choose`.
    connect(action, &QAction::triggered, this, choose);
    return action;
}

QActionGroup* PracticeClickMenu::addChoices(QMenu* menu, const QString& name,
                                            const QList<QPair<QString, QVariant>>& entries,
                                            std::function<QVariant()> current,
                                            const std::function<void(const QVariant&)>& choose,
                                            std::function<QString(const QVariant&)> otherText) {
    // A submenu takes the group's name. Entries placed directly in the Practice menu leave the
    // menu's own name alone.
    if (menu != this)
        menu->menuAction()->setObjectName(name);
    auto* group = new QActionGroup(menu);
    // The group is exclusive, so checking one entry unchecks the rest, the extra entry included.
    group->setExclusive(true);
    const auto add = [&](const QString& title, const QVariant& value, const QString& objectName) {
        QAction* action = menu->addAction(title);
        action->setObjectName(objectName);
        action->setCheckable(true);
        action->setData(value);
        group->addAction(action);
        // The action's data is read when it triggers, not captured here, so the extra entry stores
        // whatever value showStored last gave it.
        connect(action, &QAction::triggered, this, [choose, action] { choose(action->data()); });
        return action;
    };
    for (const auto& [title, value] : entries)
        add(title, value, name + QLatin1Char('.') + valueKey(value));
    Choices choice{group, nullptr, std::move(current), std::move(otherText)};
    // Only groups given `otherText` get the hidden extra entry. Subdivision, sound and mute unit
    // offer every name they know, so they get none.
    if (choice.otherText) {
        // Choosing the entry of the stored value stores it again: nothing changes.
        choice.other = add(QString(), QVariant(), name + QStringLiteral(".other"));
        choice.other->setVisible(false);
    }
    choices.append(choice);
    return group;
}

void PracticeClickMenu::change(const std::function<void(ClickOptions&)>& edit) {
    // Edits a copy of the stored options and hands the whole set back in one call.
    ClickOptions options = settings.options();
    edit(options);
    // Every entry offers a value the store takes; should one ever not, the
    // menu goes back to showing what is stored.
    if (settings.setOptions(options))
        showStored();
}

void PracticeClickMenu::showStored() {
    // The options are read from the store once. The trainer step and handedness come through their
    // own getters.
    const ClickOptions options = settings.options();
    accent->setChecked(options.accent);
    bandSilent->setChecked(options.bandSilentInGaps);
    // Band Rests Too only matters while something silences the clicks, so it is greyed out
    // otherwise.
    bandSilent->setEnabled(options.silencesClicks());
    leftHanded->setChecked(settings.isLeftHanded());
    for (QAction* unit : unitEntries)
        unit->setEnabled(options.randomMutePercent > 0);
    // For each group, the entry whose value equals the stored one is checked. If none matches and
    // the group has an extra entry, that entry is shown, titled and valued by the stored value,
    // and checked. For example, a gap stored as 3 on, 5 off appears as "3 on, 5 off".
    for (const Choices& choice : choices) {
        const QVariant stored = choice.current();
        bool offered = false;
        for (QAction* action : choice.group->actions()) {
            // The extra entry is skipped because it may still hold an earlier value.
            if (action != choice.other && action->data() == stored) {
                action->setChecked(true);
                offered = true;
            }
        }
        if (choice.other != nullptr) {
            // The extra entry is hidden again once the stored value is one on offer.
            choice.other->setVisible(!offered);
            if (!offered) {
                choice.other->setText(choice.otherText(stored));
                choice.other->setData(stored);
                choice.other->setChecked(true);
            }
        }
    }
}

} // namespace quintavo
