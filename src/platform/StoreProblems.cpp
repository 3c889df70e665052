/*
 * Prints each reported store problem to the console and keeps only the first of each kind; listen
 * replays those kept before connecting to later announcements.
 */
#include "StoreProblems.h"

#include "Console.h"

namespace quintavo {

StoreProblems& StoreProblems::shared() {
    static StoreProblems problems;
    return problems;
}

void StoreProblems::report(StoreProblem::Kind kind, const QString& path, const QString& consoleText,
                           const QString& userText) {
    consoleLine(QStringLiteral("❌ ") + consoleText);
    // A repeat of a kind already kept is printed but neither stored nor announced again.
    for (const StoreProblem& problem : kept) {
        if (problem.kind == kind)
            return;
    }
    kept.append({kind, path, userText});
    emit problemReported(kept.last());
}

void StoreProblems::listen(QObject* context, const std::function<void(const StoreProblem&)>& listener) {
    for (const StoreProblem& problem : kept)
        listener(problem);
    connect(this, &StoreProblems::problemReported, context, listener);
}

} // namespace quintavo
