/*
 * Turns a failed play into text for the user: the output's problem when one is recorded, otherwise
 * the console line without its leading mark.
 */
#include "PlaybackEngine.h"

#include <QCoreApplication>

namespace quintavo {

QString PlayFailure::userText() const {
    const QString noOutput = QCoreApplication::translate("Localizable", "No audio output");
    if (outputProblem)
        return noOutput + QStringLiteral(": ") + outputProblem->detail();
    QString text = reason;
    const QString mark = QStringLiteral("❌ ");
    // A reason that held only the mark ends empty here and falls back to the no-output text.
    if (text.startsWith(mark))
        text.remove(0, mark.size());
    return text.isEmpty() ? noOutput : text;
}

} // namespace quintavo
