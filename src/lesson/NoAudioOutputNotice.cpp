/*
 * Builds the message a playing screen shows when the audio engine has no output, and offers
 * another driver through an alert. The text appends the problem's detail when there is one. The
 * offer writes the chosen driver into the key-value store, drops the stored device and then calls
 * the caller's retry.
 */
#include "NoAudioOutputNotice.h"

#include "platform/KeyValueStore.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/Screen.h"
#include "sound/AudioDriverSelection.h"
#include "sound/AudioOutputs.h"

namespace quintavo {

QString noAudioOutputText(const std::optional<AudioOutputProblem>& problem) {
    const QString text = localized("No audio output");
    if (!problem)
        return text;
    return text + QStringLiteral(": ") + problem->detail();
}

void offerNextAudioOutput(Screen* over, const AudioOutputProblem& problem, KeyValueStore& store,
                          std::function<void()> retry) {
    if (!problem.nextDriver || over == nullptr)
        return;
    const AudioDriverSelection::Source source = AudioDriverSelection::current(store).source;
    // A driver chosen by the environment or the command line would override the stored one, so no
    // offer is made.
    if (source == AudioDriverSelection::Source::environment || source == AudioDriverSelection::Source::commandLine)
        return;
    const QString next = *problem.nextDriver;
    auto* alert = new AlertScreen(localized("No audio output"),
                                  problem.detail() + QLatin1Char('\n') +
                                      localized("Play through %1 instead?").arg(AudioOutputs::displayName(next)));
    alert->setObjectName(QStringLiteral("nextAudioOutputAlert"));
    alert->addAction({localized("Use %1").arg(AudioOutputs::displayName(next)), AlertActionStyle::normal,
                      [&store, next, retry] {
                          store.setValue(QString::fromLatin1(AudioDriverSelection::storedDriverKey), next);
                          // The stored device belonged to the old driver, so it is removed.
                          store.remove(QString::fromLatin1(AudioDriverSelection::storedDeviceKey));
                          if (retry)
                              retry();
                      }});
    alert->addAction({localized("Cancel"), AlertActionStyle::cancel, {}});
    over->presentAlert(alert);
}

} // namespace quintavo
