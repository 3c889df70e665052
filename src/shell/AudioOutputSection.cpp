/*
 * Lays out the driver, device and buffer-period choices with derived buffer and latency texts, a
 * Test Sound button, a status line and a hidden button that offers another driver. The constructor
 * fills the drivers first, because the device list and buffer texts depend on the chosen driver,
 * and connects the widgets only after setting their values, so loading writes nothing to the
 * store. Each later user choice is written to the store at once and refreshes what depends on it.
 * A test runs through TestSound; its finished signal re-enables the button, shows the result, and
 * may offer a driver, which takeOffer stores before refilling everything and testing again.
 */
#include "AudioOutputSection.h"

#include "platform/KeyValueStore.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/Localization.h"
#include "sound/AudioOutputs.h"
#include "sound/AudioPlayback.h"
#include "sound/JackOutput.h"
#include "sound/TestSound.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace quintavo {

namespace {

// Turns the Latin-1 key constants into the QString keys the store takes.
QString key(const char* name) {
    return QString::fromLatin1(name);
}

// Drivers a person would choose here: the preference order first, then the
// rest FluidSynth has; the WAV-file driver is for headless runs, not ears.
QStringList candidateDrivers() {
    // The preference order comes first, kept only where built; the contains test keeps drivers
    // from the second loop from being listed twice.
    QStringList drivers;
    for (const QString& driver : AudioOutputs::preferenceOrder())
        if (AudioOutputs::isBuilt(driver))
            drivers.append(driver);
    for (const QString& driver : AudioOutputs::builtDrivers())
        if (!drivers.contains(driver) && driver != QLatin1String(AudioOutputs::file))
            drivers.append(driver);
    return drivers;
}

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

AudioOutputSection::AudioOutputSection(KeyValueStore& store, AudioPlayback& engine, QWidget* parent)
    : QWidget(parent), store(store), engine(engine), sound(new TestSound(engine, this)),
      driverChoice(new QComboBox), deviceCaption(caption(localized("Device"))), deviceChoice(new QComboBox),
      periodsChoice(new QSpinBox), bufferInfo(new QLabel), latencyInfo(new QLabel), overrideNote(new QLabel),
      testButton(new QPushButton(localized("Test Sound"))), status(new QLabel), offer(new QPushButton) {
    setObjectName(QStringLiteral("audioOutputSection"));
    auto* title = new QLabel(localized("Audio Output"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    driverChoice->setObjectName(QStringLiteral("audioDriver"));
    driverChoice->setAccessibleName(localized("Audio driver"));
    deviceChoice->setObjectName(QStringLiteral("audioDevice"));
    deviceChoice->setAccessibleName(localized("Audio device"));
    periodsChoice->setObjectName(QStringLiteral("audioPeriods"));
    periodsChoice->setAccessibleName(localized("Buffer periods"));
    periodsChoice->setRange(AudioDriverSelection::fewestPeriods, AudioDriverSelection::mostPeriods);
    testButton->setObjectName(QStringLiteral("testSound"));
    offer->setObjectName(QStringLiteral("useNextDriver"));
    status->setWordWrap(true);
    overrideNote->setWordWrap(true);
    for (QLabel* value : {bufferInfo, latencyInfo})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(caption(localized("Driver")), 0, 0);
    grid->addWidget(driverChoice, 0, 1, 1, 2);
    grid->addWidget(deviceCaption, 1, 0);
    grid->addWidget(deviceChoice, 1, 1, 1, 2);
    grid->addWidget(caption(localized("Buffer")), 2, 0);
    grid->addWidget(periodsChoice, 2, 1, Qt::AlignLeft);
    grid->addWidget(bufferInfo, 2, 2);
    grid->addWidget(caption(localized("Output latency")), 3, 0);
    grid->addWidget(latencyInfo, 3, 1, 1, 2);

    auto* actions = new QHBoxLayout;
    actions->addWidget(testButton);
    actions->addWidget(status, 1);
    actions->addWidget(offer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addWidget(overrideNote);
    layout->addLayout(actions);

    // The variable's value is trimmed; the note appears only when it is non-empty, and the choice
    // stays editable either way.
    const QString forced = qEnvironmentVariable(AudioDriverSelection::driverVariable).trimmed();
    overrideNote->setText(localized("%1=%2 overrides this choice while it is set.")
                              .arg(QString::fromLatin1(AudioDriverSelection::driverVariable), forced));
    overrideNote->setVisible(!forced.isEmpty());
    // The offer appears only after a failed test that names a next driver.
    offer->hide();

    fillDrivers();
    fillDevices();
    // Set before the valueChanged connection below, so loading the stored value does not write it
    // back.
    periodsChoice->setValue(AudioDriverSelection::storedPeriods(store));
    showBuffer();

    // activated fires only on a user's choice, never on the setCurrentIndex calls in the fill
    // functions.
    connect(driverChoice, &QComboBox::activated, this, &AudioOutputSection::driverChosen);
    connect(deviceChoice, &QComboBox::activated, this, &AudioOutputSection::deviceChosen);
    // Every step or typed change writes to the store right away.
    connect(periodsChoice, &QSpinBox::valueChanged, this, &AudioOutputSection::periodsChosen);
    connect(testButton, &QPushButton::clicked, this, &AudioOutputSection::testSound);
    connect(offer, &QPushButton::clicked, this, &AudioOutputSection::takeOffer);
    connect(sound, &TestSound::finished, this, &AudioOutputSection::testSoundEnded);
}

AudioOutputSection::~AudioOutputSection() = default;

QString AudioOutputSection::bufferText(int periods, int periodSize, double sampleRate) {
    // Example: 2 periods of 1024 frames at 44100 Hz gives 2048000 / 44100 ≈ 46.4, rounded to 46
    // ms; a rate of zero or less gives 0 ms.
    const double milliseconds = sampleRate > 0 ? periods * periodSize * 1000.0 / sampleRate : 0;
    return localized("× %1 frames = %2 ms").arg(periodSize).arg(std::lround(milliseconds));
}

QString AudioOutputSection::millisecondsText(qint64 nanoseconds) {
    // Example: 23,219,954 ns becomes 23.2 and rounds to "23 ms".
    return localized("%1 ms").arg(std::llround(static_cast<double>(nanoseconds) / 1e6));
}

QString AudioOutputSection::chosenDriver() const {
    const QString driver = driverChoice->currentData().toString();
    // The Automatic entry carries empty data, which means the launch default.
    return driver.isEmpty() ? AudioOutputs::launchDefault() : driver;
}

void AudioOutputSection::fillDrivers() {
    const QString stored = store.object(key(AudioDriverSelection::storedDriverKey)).toString().trimmed();
    driverChoice->clear();
    // Automatic is always index 0 and stores nothing, since driverChosen removes the key for it.
    driverChoice->addItem(localized("Automatic (%1)").arg(AudioOutputs::displayName(AudioOutputs::launchDefault())),
                          QString());
    for (const QString& driver : candidateDrivers()) {
        const std::optional<QString> reason = AudioOutputs::unopenableReason(driver);
        // A driver that cannot open is listed only when it is the stored
        // choice, so that the choice is shown rather than silently replaced.
        if (reason && driver != stored)
            continue;
        driverChoice->addItem(reason ? localized("%1 — not available: %2").arg(AudioOutputs::displayName(driver),
                                                                                *reason)
                                     : AudioOutputs::displayName(driver),
                              driver);
    }
    // A stored driver FluidSynth does not build is appended with a note, so findData below finds
    // it.
    if (!stored.isEmpty() && driverChoice->findData(stored) < 0)
        driverChoice->addItem(localized("%1 — not in this FluidSynth").arg(stored), stored);
    // When findData gives −1, the selection falls back to Automatic at index 0.
    driverChoice->setCurrentIndex(std::max(0, driverChoice->findData(stored)));
}

void AudioOutputSection::fillDevices() {
    const QString driver = chosenDriver();
    const QList<AudioDevice> devices = AudioOutputs::devices(driver);
    // The list is cleared in every case, so entries from the previous driver never remain.
    const bool shown = AudioOutputs::hasDeviceChoice(driver) && !devices.isEmpty();
    deviceCaption->setVisible(shown);
    deviceChoice->setVisible(shown);
    deviceChoice->clear();
    if (!shown)
        return;
    const QString stored = store.object(key(AudioDriverSelection::storedDeviceKey)).toString().trimmed();
    deviceChoice->addItem(localized("Default"), QString());
    // Example: description "HDA Intel PCH" with name "hw:0" becomes "HDA Intel PCH (hw:0)"; a
    // description already containing its name is shown as it is.
    for (const AudioDevice& device : devices)
        // JACK's descriptions name their ports already; ALSA's name a card.
        deviceChoice->addItem(device.description.contains(device.name)
                                  ? device.description
                                  : device.description + QStringLiteral(" (") + device.name + QLatin1Char(')'),
                              device.name);
    // A stored device the driver no longer reports stays selectable, marked as not found.
    if (!stored.isEmpty() && deviceChoice->findData(stored) < 0)
        deviceChoice->addItem(localized("%1 — not found").arg(stored), stored);
    deviceChoice->setCurrentIndex(std::max(0, deviceChoice->findData(stored)));
}

void AudioOutputSection::driverChosen() {
    const QString driver = driverChoice->currentData().toString();
    // Automatic removes the key instead of storing an empty string.
    if (driver.isEmpty())
        store.remove(key(AudioDriverSelection::storedDriverKey));
    else
        store.setValue(key(AudioDriverSelection::storedDriverKey), driver);
    // A device belongs to the driver it was chosen for.
    store.remove(key(AudioDriverSelection::storedDeviceKey));
    // Devices are refilled for the new driver, and the buffer texts updated because JACK shows
    // them differently.
    fillDevices();
    showBuffer();
}

void AudioOutputSection::deviceChosen() {
    const QString device = deviceChoice->currentData().toString();
    // Default removes the key, as Automatic does for the driver.
    if (device.isEmpty())
        store.remove(key(AudioDriverSelection::storedDeviceKey));
    else
        store.setValue(key(AudioDriverSelection::storedDeviceKey), device);
}

void AudioOutputSection::periodsChosen(int periods) {
    store.setInteger(key(AudioDriverSelection::storedPeriodsKey), periods);
    showBuffer();
}

void AudioOutputSection::showBuffer() {
    // A JACK server sets its own period; ours does not apply to it.
    const bool jack = chosenDriver() == QLatin1String(AudioOutputs::jack);
    periodsChoice->setVisible(!jack);
    if (jack) {
        const std::optional<jack::ServerBuffer> server = jack::serverBuffer();
        bufferInfo->setText(server ? localized("set by the JACK server: %1 frames at %2 Hz")
                                         .arg(server->frames)
                                         .arg(server->sampleRate)
                                   : localized("set by the JACK server"));
        latencyInfo->setText(localized("measured by Test Sound"));
        return;
    }
    const int periods = periodsChoice->value();
    bufferInfo->setText(bufferText(periods, AudioPlayback::periodSize, engine.sampleRate()));
    // Rendering runs all but one period ahead of the loudspeaker.
    const double rate = engine.sampleRate();
    // Example: 2 periods of 1024 frames at 44100 Hz gives 1 × 1024 × 1e9 / 44100 ≈ 23,219,954 ns,
    // shown as "23 ms".
    const auto expected =
        rate > 0 ? static_cast<qint64>((periods - 1) * AudioPlayback::periodSize * 1e9 / rate) : 0;
    latencyInfo->setText(localized("%1 (Test Sound measures it)").arg(millisecondsText(expected)));
}

void AudioOutputSection::testSound() {
    // Refused only when the engine is playing for something other than this section's own test
    // sound.
    if (engine.isPlaying() && !sound->isPlaying()) {
        status->setText(localized("Stop the lesson first: the test sound plays through the same output."));
        return;
    }
    offer->hide();
    offeredDriver.reset();
    // The test uses the current driver selection from the store, not the combo box; the driver is
    // kept for the success message.
    const AudioDriverSelection output = AudioDriverSelection::current(store);
    testedDriver = output.driver;
    // Re-enabled in testSoundEnded, whatever the outcome.
    testButton->setEnabled(false);
    status->setText(localized("Playing through %1…").arg(AudioOutputs::displayName(output.driver)));
    sound->start(output);
}

void AudioOutputSection::testSoundEnded(const std::optional<AudioOutputProblem>& problem,
                                        qint64 latencyNanoseconds) {
    testButton->setEnabled(true);
    if (!problem) {
        status->setText(localized("Played through %1.").arg(AudioOutputs::displayName(testedDriver)));
        // The measured value stays in the latency label until showBuffer next runs.
        latencyInfo->setText(localized("%1, measured: the kit waits this long")
                                 .arg(millisecondsText(latencyNanoseconds)));
        emit testSoundFinished(true);
        return;
    }
    const QString text = localized("No audio output") + QStringLiteral(": ") + problem->detail();
    status->setText(text);
    Hud::show(this, text, HudAnimation::failure);
    const AudioDriverSelection::Source source = AudioDriverSelection::current(store).source;
    // An offer is made only when the current choice comes from the settings or the launch default
    // and the problem names a next driver.
    const bool storable = source == AudioDriverSelection::Source::settings ||
                          source == AudioDriverSelection::Source::launchDefault;
    if (problem->nextDriver && storable) {
        offeredDriver = problem->nextDriver;
        offer->setText(localized("Use %1").arg(AudioOutputs::displayName(*offeredDriver)));
        offer->show();
    }
    emit testSoundFinished(false);
}

void AudioOutputSection::takeOffer() {
    if (!offeredDriver)
        return;
    // The stored device is removed because it belonged to the previous driver.
    store.setValue(key(AudioDriverSelection::storedDriverKey), *offeredDriver);
    store.remove(key(AudioDriverSelection::storedDeviceKey));
    offer->hide();
    offeredDriver.reset();
    // Refilled so the driver box shows the newly stored driver, then tested again at once.
    fillDrivers();
    fillDevices();
    showBuffer();
    testSound();
}

} // namespace quintavo
