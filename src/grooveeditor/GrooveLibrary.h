#pragma once

#include "grooves/GrooveStore.h"
#include "catalogue/Pattern.h"
#include "platform/Result.h"

#include <QObject>
#include <QList>
#include <QMap>

#include <optional>

namespace quintavo {

// The user's grooves as lessons: the store's files, each compiled to the
// pattern the lesson screen plays, in the store's order, and the changes
// the "My Grooves" section makes (new, duplicate, rename, delete with undo,
// a copy of a catalogue lesson). Patterns handed out stay valid until the
// next `changed`. Main thread only.
class GrooveLibrary : public QObject {
    Q_OBJECT

public:
    explicit GrooveLibrary(GrooveStore store, QObject* parent = nullptr);

    const GrooveStore& store() const { return grooves; }

    // Reads the folder again (after another window or the command line changed it).
    void reload();

    const QList<Pattern>& patterns() const { return compiled; }
    // A groove by its lesson identifier ("~~Name") or its name.
    const Pattern* patternNamed(QStringView identifierOrName) const;
    // Grooves whose files cannot be read or played, with the reason.
    const QMap<QString, QString>& problems() const { return unplayable; }

    // Each returns the name of the groove it made or changed.
    Result<QString> create(const QString& baseName);
    Result<QString> add(Groove groove); // under a free name like its own
    Result<QString> duplicate(const QString& name);
    Result<QString> rename(const QString& name, const QString& newName);
    Result<QString> remove(const QString& name);

    // The last removal, while it can be undone.
    std::optional<QString> removedName() const;
    Result<QString> undoRemove();

signals:
    void changed();

private:
    GrooveStore grooves;
    QList<Pattern> compiled;
    QMap<QString, QString> unplayable;
    struct Removed {
        QString name;
        QString text;
    };
    std::optional<Removed> lastRemoved;
};

} // namespace quintavo
