/*
 * The Practice popover: a form of check boxes, combo boxes and steppers over the stored click
 * options, the trainer step and the handedness. A change to any option control calls store, which
 * rebuilds the options from every control at once and shows the store's refusal text if there is
 * one. The trainer step and handedness go straight to their own setters. showStored writes the
 * store into the controls with their signals blocked, and a watch calls it whenever the store
 * changes, so the popup keeps up with the menu bar. showValues then brings the value labels and
 * the enabling of dependent controls into line.
 */
#include "PracticeClickView.h"

#include "Stepper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quintavo {

namespace {

// A stepper with the value it sets beside it.
QWidget* steppedRow(Stepper* stepper, QLabel* label) {
    // The label takes the stretch and is at least as wide as a long gap text, so the stepper
    // doesn't move as the label changes.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("2 on, 16 off")));
    layout->addWidget(label, 1);
    layout->addWidget(stepper);
    return row;
}

// Items are titled from `titles` where it has an entry at that index, or else by the name. The
// name is the item's data, which store and showStored match on.
QComboBox* choices(const QStringList& names, const QStringList& titles) {
    auto* box = new QComboBox;
    for (qsizetype i = 0; i < names.size(); ++i)
        box->addItem(titles.value(i, names[i]), names[i]);
    // The wheel only changes what the drummer points at on purpose.
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

} // namespace

// choices fills the combo boxes with their entries, so showStored can find any stored name by its
// data.
PracticeClickView::PracticeClickView(KeyValueStore& keyValues, QWidget* parent)
    : Screen(parent), watch(new ClickSettingsWatch(keyValues, this)), settings(keyValues), accent(new QCheckBox(tr("Accent the first beat"))),
      subdivision(choices(ClickOptions::subdivisionNames(), subdivisionTitles())),
      sound(choices(ClickOptions::soundNames(), soundTitles())),
      level(new Stepper), levelLabel(new QLabel), gapOn(new Stepper), gapOff(new Stepper), gapLabel(new QLabel),
      bandSilent(new QCheckBox(tr("Band rests too"))), randomMute(new Stepper),
      muteUnit(choices({QStringLiteral("beats"), QStringLiteral("bars")}, {tr("of beats"), tr("of bars")})),
      randomMuteLabel(new QLabel), trainerBars(new Stepper), trainerLabel(new QLabel),
      leftHanded(new QCheckBox(tr("Left-handed kit"))), problem(new QLabel) {
    setTitle(tr("Practice"));
    auto* title = new QLabel(tr("Practice"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    level->setRange(ClickOptions::minimumLevelPercent, 100);
    level->setStep(10);
    gapOn->setRange(0, ClickOptions::maximumGapBars);
    // The off bars start at 1, so the stepper never offers a gap with 0 bars off.
    gapOff->setRange(1, ClickOptions::maximumGapBars);
    // The off stepper shows 2 until a stored gap replaces it.
    gapOff->setValue(2);
    randomMute->setRange(0, ClickOptions::maximumRandomMutePercent);
    randomMute->setStep(10);
    trainerBars->setRange(0, static_cast<int>(ClickSettings::maximumTrainerStepBars));
    problem->setWordWrap(true);
    // The store's refusal text appears here in red. The label stays hidden while there is none.
    problem->setStyleSheet(QStringLiteral("color: #d70015;"));
    problem->hide();

    // The gap row holds a label, then the on and off steppers side by side.
    auto* gapSteppers = new QWidget;
    auto* gapLayout = new QHBoxLayout(gapSteppers);
    gapLayout->setContentsMargins(0, 0, 0, 0);
    gapLayout->addWidget(gapLabel, 1);
    gapLayout->addWidget(gapOn);
    gapLayout->addWidget(gapOff);
    gapOn->setToolTip(tr("Bars with the click"));
    gapOff->setToolTip(tr("Bars without it"));

    auto* form = new QFormLayout;
    form->addRow(accent);
    form->addRow(tr("Subdivision"), subdivision);
    form->addRow(tr("Sound"), sound);
    form->addRow(tr("Click level"), steppedRow(level, levelLabel));
    form->addRow(tr("Gap"), gapSteppers);
    form->addRow(tr("Random mutes"), steppedRow(randomMute, randomMuteLabel));
    form->addRow(QString(), muteUnit);
    form->addRow(bandSilent);
    form->addRow(tr("Trainer steps"), steppedRow(trainerBars, trainerLabel));
    form->addRow(leftHanded);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addStretch(1);

    // The stored values are shown before any signal is connected, so filling the controls doesn't
    // call store.
    showStored();

    for (QCheckBox* box : {accent, bandSilent})
        connect(box, &QCheckBox::toggled, this, [this] { store(); });
    for (QComboBox* box : {subdivision, sound, muteUnit})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { store(); });
    for (Stepper* stepper : {level, gapOn, gapOff, randomMute})
        connect(stepper, &Stepper::valueChanged, this, [this] { store(); });
    // The trainer step isn't part of the options, so it is stored on its own and only the labels
    // are refreshed.
    connect(trainerBars, &Stepper::valueChanged, this, [this](int bars) {
        settings.setTrainerStepBars(bars);
        showValues();
    });
    connect(leftHanded, &QCheckBox::toggled, this, [this](bool on) { settings.setLeftHanded(on); });
    // The menu bar shapes the same settings: the popup follows it while open.
    connect(watch, &ClickSettingsWatch::optionsChanged, this, [this] { showStored(); });
    connect(watch, &ClickSettingsWatch::trainerStepBarsChanged, this, [this] { showStored(); });
    connect(watch, &ClickSettingsWatch::leftHandedChanged, this, [this] { showStored(); });
    showValues();
}

void PracticeClickView::showStored() {
    const ClickOptions options = settings.options();
    // This list holds every control that store or a setter listens to.
    const QList<QWidget*> controls{accent, subdivision, sound,     level,       gapOn,     gapOff,
                                   bandSilent, randomMute, muteUnit, trainerBars, leftHanded};
    // Showing the store is not a change to store again.
    for (QWidget* control : controls)
        control->blockSignals(true);
    accent->setChecked(options.accent);
    // findData returns -1 for a name the box lacks, and that index clears the selection.
    subdivision->setCurrentIndex(subdivision->findData(ClickOptions::name(options.subdivision)));
    sound->setCurrentIndex(sound->findData(ClickOptions::name(options.sound)));
    level->setValue(options.levelPercent);
    // Without a gap the on stepper shows 0, which store reads as the gap being off.
    gapOn->setValue(options.hasGap() ? options.gapOnBars : 0);
    // Without a gap the "off" bars keep what was last shown, ready for when
    // it comes back.
    if (options.hasGap())
        gapOff->setValue(options.gapOffBars);
    bandSilent->setChecked(options.bandSilentInGaps);
    randomMute->setValue(options.randomMutePercent);
    muteUnit->setCurrentIndex(muteUnit->findData(ClickOptions::name(options.randomMuteUnit)));
    trainerBars->setValue(static_cast<int>(settings.trainerStepBars()));
    leftHanded->setChecked(settings.isLeftHanded());
    for (QWidget* control : controls)
        control->blockSignals(false);
    // Signals were blocked, so the labels and enabling are brought up to date here.
    showValues();
}

PracticeClickView* PracticeClickView::present(Screen* screen, QWidget* anchor, KeyValueStore& store) {
    // Each call makes a new popup, anchored to `anchor` or, when there is none, to the screen.
    auto* popup = new PracticeClickView(store);
    popup->setPreferredContentSize(preferredSize);
    screen->presentPopover(popup, {anchor != nullptr ? anchor : screen, std::nullopt});
    return popup;
}

QStringList PracticeClickView::subdivisionTitles() {
    // Titles pair with subdivisionNames by index, in both the menu and this popup.
    return {tr("Quarters"), tr("Eighths"), tr("Triplets"), tr("Sixteenths"), tr("Meter groups")};
}

QStringList PracticeClickView::soundTitles() {
    return {tr("Click"), tr("Woodblock"), tr("Cowbell"), tr("Hi-hat tick"), tr("Spoken count")};
}

QString PracticeClickView::gapText(int onBars, int offBars) {
    // Fewer than one bar on reads as off, whatever the off bars are. gapText(0, 2) gives "Off",
    // and gapText(4, 2) gives "4 on, 2 off".
    return onBars < 1 ? tr("Off") : tr("%1 on, %2 off").arg(onBars).arg(offBars);
}

QString PracticeClickView::shareText(int percent) {
    // shareText(0) gives "Off", and shareText(70) gives "70 %".
    return percent < 1 ? tr("Off") : tr("%1 %").arg(percent);
}

QString PracticeClickView::trainerText(qint64 bars) {
    // 0 means stepping by time: trainerText(0) gives "By seconds", and trainerText(4) gives "Every
    // 4 bars".
    return bars < 1 ? tr("By seconds") : tr("Every %1 bars").arg(bars);
}

void PracticeClickView::store() {
    // Starting from the stored options lets a combo box whose name doesn't parse keep the stored
    // choice.
    ClickOptions options = settings.options();
    options.accent = accent->isChecked();
    options.subdivision =
        ClickOptions::subdivisionNamed(subdivision->currentData().toString()).value_or(options.subdivision);
    options.sound = ClickOptions::soundNamed(sound->currentData().toString()).value_or(options.sound);
    options.levelPercent = level->value();
    // No bars with the click turns the gap off; the bars without it are kept
    // on screen for when it comes back.
    options.gapOnBars = gapOn->value();
    options.gapOffBars = gapOn->value() > 0 ? gapOff->value() : 0;
    options.bandSilentInGaps = bandSilent->isChecked();
    options.randomMutePercent = randomMute->value();
    options.randomMuteUnit = ClickOptions::muteUnitNamed(muteUnit->currentData().toString()).value_or(options.randomMuteUnit);
    // setOptions returns text only when it refuses. That text is shown, and a success clears and
    // hides it.
    const std::optional<QString> refused = settings.setOptions(options);
    problem->setText(refused.value_or(QString()));
    problem->setVisible(refused.has_value());
    showValues();
}

void PracticeClickView::showValues() {
    levelLabel->setText(shareText(level->value()));
    gapLabel->setText(gapText(gapOn->value(), gapOff->value()));
    // The off bars and the mute unit only matter while their feature is on, so they are greyed out
    // at 0.
    gapOff->setEnabled(gapOn->value() > 0);
    randomMuteLabel->setText(shareText(randomMute->value()));
    muteUnit->setEnabled(randomMute->value() > 0);
    // Band rests too applies once either a gap or random mutes can silence the click.
    bandSilent->setEnabled(gapOn->value() > 0 || randomMute->value() > 0);
    // The trainer label reads the store rather than the stepper, because the stepper writes to the
    // store directly.
    trainerLabel->setText(trainerText(settings.trainerStepBars()));
}

} // namespace quintavo
