/*
 * Keeps every groove in the store compiled into a playable pattern, with the reason for each one
 * that fails to load or compile. Each change goes through the store, then reload rebuilds both
 * collections and emits changed. remove keeps the last deleted groove's name and text so
 * undoRemove can write it back once.
 */
#include "GrooveLibrary.h"

#include "grooves/GroovePattern.h"

namespace quintavo {

GrooveLibrary::GrooveLibrary(GrooveStore store, QObject* parent) : QObject(parent), grooves(std::move(store)) {
    reload();
}

void GrooveLibrary::reload() {
    // Pointers returned by patternNamed point into compiled and do not outlast this clear.
    compiled.clear();
    unplayable.clear();
    for (const QString& name : grooves.names()) {
        const Result<GrooveReading> reading = grooves.load(name);
        if (!reading) {
            unplayable.insert(name, reading.error().reason);
            continue;
        }
        Result<Pattern> pattern = groovePattern(reading->groove);
        if (!pattern) {
            unplayable.insert(name, pattern.error().reason);
            continue;
        }
        compiled.append(std::move(*pattern));
    }
    emit changed();
}

const Pattern* GrooveLibrary::patternNamed(QStringView identifierOrName) const {
    const QStringView name = isUserGrooveIdentifier(identifierOrName)
                                 ? identifierOrName.mid(qsizetype(qstrlen(userGrooveIdentifierPrefix)))
                                 : identifierOrName;
    for (const Pattern& pattern : compiled) {
        // Both sides drop the prefix's length in characters, so a bare name and a full identifier
        // find the same pattern.
        if (QStringView(pattern.identifier).mid(qsizetype(qstrlen(userGrooveIdentifierPrefix))) == name)
            return &pattern;
    }
    return nullptr;
}

Result<QString> GrooveLibrary::create(const QString& baseName) {
    return add(emptyGroove(baseName));
}

Result<QString> GrooveLibrary::add(Groove groove) {
    // The store's freeName result replaces the requested name, so the name returned can differ
    // from the one asked for.
    groove.name = grooves.freeName(groove.name);
    const Result<QString> saved = grooves.save(groove);
    if (!saved)
        return saved;
    reload();
    return groove.name;
}

Result<QString> GrooveLibrary::duplicate(const QString& name) {
    Result<GrooveReading> reading = grooves.load(name);
    if (!reading)
        return reading.error();
    return add(reading->groove);
}

Result<QString> GrooveLibrary::rename(const QString& name, const QString& newName) {
    const Result<QString> moved = grooves.rename(name, newName);
    if (!moved)
        return moved;
    reload();
    return newName;
}

Result<QString> GrooveLibrary::remove(const QString& name) {
    const Result<QString> text = grooves.remove(name);
    if (!text)
        return text;
    // Only one removal is kept: a second remove replaces the first.
    lastRemoved = Removed{name, *text};
    reload();
    return name;
}

std::optional<QString> GrooveLibrary::removedName() const {
    if (!lastRemoved)
        return std::nullopt;
    return lastRemoved->name;
}

Result<QString> GrooveLibrary::undoRemove() {
    if (!lastRemoved)
        return Failure{QStringLiteral("There is no deleted groove to bring back.")};
    // A groove made under the same name meanwhile is not overwritten.
    if (grooves.contains(lastRemoved->name))
        return Failure{QStringLiteral("There is already a groove named \"%1\".").arg(lastRemoved->name)};
    const Result<QString> restored = grooves.restore(lastRemoved->name, lastRemoved->text);
    if (!restored)
        return restored;
    const QString name = lastRemoved->name;
    // Cleared only after the restore succeeds, so a failed attempt can be tried again.
    lastRemoved.reset();
    reload();
    return name;
}

} // namespace quintavo
