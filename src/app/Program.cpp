/*
 * Builds every long-lived service of one run and wires them together. Members are made in
 * declaration order, so the problem sink exists before the settings store that reports into it,
 * and that store exists before everything that reads it. The body then starts launch handling,
 * analytics and the kit input, fills the practice services with closures over the members, and
 * points the shell context at them.
 */
#include "Program.h"

#include "catalogue/DataStore.h"
#include "input/InputSettings.h"
#include "input/MidiInput.h"
#include "grooveeditor/GrooveLibrary.h"
#include "listening/Microphone.h"
#include "listening/MicrophoneSettings.h"
#include "journal/PracticeJournal.h"
#include "journal/JournalStatistics.h"
#include "journal/screen/JournalRecorder.h"
#include "platform/AnalyticsClient.h"
#include "platform/DeploymentSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/StoreProblems.h"
#include "practice/PlayAlong.h"
#include "progress/ProgressStore.h"
#include "shell/AppDelegate.h"
#include "shell/Scheduler.h"
#include "sound/AudioPlayback.h"
#include "sound/SynthesisThreads.h"

#include <QApplication>

#include <chrono>

namespace quintavo {

namespace {

// Monotonic time in nanoseconds, handed to each PlayAlong as its clock; the microphone latency
// below is converted to this same unit.
qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Program::Program(QApplication& application, const Options& options)
    : problems(std::make_unique<StoreProblems>()),
      store(std::make_unique<KeyValueStore>(
          options.settingsPath.isEmpty() ? KeyValueStore::standardFilePath() : options.settingsPath, *problems)),
      progress(std::make_unique<ProgressStore>(*store, DataStore::shared())),
      playback(std::make_unique<AudioPlayback>(store.get())),
      kitInput(std::make_unique<MidiInput>()),
      listening(std::make_unique<Microphone>(*store)),
      recorder(std::make_unique<JournalRecorder>(
          options.journalPath.isEmpty() ? standardJournalPath() : options.journalPath, *problems)),
      analytics(std::make_unique<AnalyticsClient>()),
      grooves(std::make_unique<GrooveLibrary>(GrooveStore(GrooveStore::standardFolder()))),
      context{DataStore::shared(), *store, *progress, mainQueueScheduler()} {
    keepSynthesisOnItsThread();
    KeyValueStore& settings = *store;
    AppDelegate::didFinishLaunching(application, *progress, settings, options.appearance);
    const DeploymentSettings& deployment = DeploymentSettings::shared();
    analytics->start(deployment.analyticsAppIdentifier, deployment.analyticsEndpoint);

    // The drummer's kit: the input chosen for this run, else the stored one,
    // following later changes of the setting.
    InputSettings::registerDefaults(settings);
    MidiInput& input = *kitInput;
    input.choose(options.midiInput.isEmpty() ? InputSettings::midiInput(settings) : options.midiInput);
    // The input is the connection's context object, so the connection ends with it. A later change
    // of the stored input replaces even an input given for this run on the command line.
    QObject::connect(&settings, &KeyValueStore::valueChanged, &input, [&settings, &input](const QString& key) {
        if (key == InputSettings::midiInputKey)
            input.choose(InputSettings::midiInput(settings));
    });

    services.engine = playback.get();
    services.store = progress.get();
    services.settings = &settings;
    // The microphone listens while it is the playing input.
    Microphone& microphone = *listening;
    microphone.follow();
    // Every call makes a new PlayAlong owned by the given parent. The listening closures read the
    // settings each time they are called, rather than fixing the values when the PlayAlong is
    // made.
    services.makePlayAlong = [&settings, &input, &microphone](QObject* parent) {
        auto* playAlong = new PlayAlong(&input, settings, steadyNanoseconds, parent);
        // Latency in milliseconds becomes nanoseconds to match steadyNanoseconds: 25 ms gives
        // 25,000,000.
        playAlong->listenTo({[&settings] { return MicrophoneSettings::usesMicrophone(settings); },
                             [&settings](PracticeFileStrokes strokes) {
                                 return hearableStrokes(std::move(strokes), MicrophoneSettings::hearing(settings));
                             },
                             [&settings] { return MicrophoneSettings::latencyMs(settings) * 1'000'000; },
                             heardVelocityThresholds()});
        // Feeds the microphone's heard strokes to this PlayAlong; Qt drops the connection when the
        // PlayAlong is destroyed.
        QObject::connect(&microphone, &Microphone::strokeHeard, playAlong, &PlayAlong::strokeHeard);
        return playAlong;
    };
    JournalRecorder* journal = recorder.get();
    services.recordSession = [journal](const PracticeSession& session) { journal->record(session); };
    services.bestCleanTempo = [journal](const QString& pattern) {
        return bestCleanTempo(journal->journal().entriesForPattern(pattern), pattern);
    };
    AnalyticsClient* client = analytics.get();
    // Flattens the parameters into key and text pairs, in the map's key order, because the client
    // takes only texts.
    services.analytics = [client](const QString& signal, const QVariantMap& parameters) {
        AnalyticsClient::Parameters values;
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            values.append({it.key(), it.value().toString()});
        client->signal(signal, values);
    };

    // The shell context is completed only after services is filled, and both are members, so this
    // pointer stays valid for as long as the Program.
    context.practice = &services;
    context.engine = playback.get();
    context.input = kitInput.get();
    context.microphone = listening.get();
    context.journal = recorder.get();
    context.problems = problems.get();
    context.grooves = grooves.get();
}

Program::~Program() {
    // Nothing may play on into a half-torn-down program.
    playback->stop();
}

} // namespace quintavo
