#pragma once

#include "GrooveText.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace quintavo {

// The user's grooves: one .drums file per groove, named after the groove,
// in one folder of the user's data. Every write goes to a new file under a
// random name that takes the groove's name in one rename, so a crash or a
// full disk leaves the old file or the new one, never a part of either.
class GrooveStore {
public:
    explicit GrooveStore(QString folder);

    // QUINTAVO_GROOVES_DIR when set (tests, scripts), else "grooves" in the
    // program's AppDataLocation, spelt out so that the command line, which
    // names itself differently, finds the same folder.
    static QString standardFolder();

    const QString& folder() const { return directory; }

    // The grooves' names, sorted as a person reads them. At most
    // maximumGrooveCount; unreadable entries are left out.
    QStringList names() const;
    bool contains(const QString& name) const;

    Result<GrooveReading> load(const QString& name) const;
    // The file's text as stored, for export and undo.
    Result<QString> text(const QString& name) const;

    // Writes the groove under its name, replacing a groove of that name.
    Result<QString> save(const Groove& groove) const;
    // Removes a groove and hands back its text, so the removal can be undone.
    Result<QString> remove(const QString& name) const;
    // Writes a groove's file text back as it was (undoing a removal); the
    // text must read as a groove.
    Result<QString> restore(const QString& name, const QString& text) const;
    // Gives a groove another name: the new file is written before the old one goes.
    Result<QString> rename(const QString& name, const QString& newName) const;
    // A name not yet taken: the base itself, or "base 2", "base 3" …
    QString freeName(const QString& base) const;

    // Where the groove of that name is (or would be) stored.
    QString pathOf(const QString& name) const;

    static constexpr int maximumGrooveCount = 5000;

private:
    Result<QString> write(const QString& name, const QString& text) const;

    QString directory;
};

} // namespace quintavo
