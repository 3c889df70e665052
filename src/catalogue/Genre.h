#pragma once

#include "Pattern.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace quintavo {

struct SubGenre {
    QUuid id; // fresh on every launch, never stored
    QString identifier;
    // The identifier shown in lists: the deployment's override for this
    // sub-genre, or the identifier itself. Set by the loader.
    QString displayIdentifier;
    QList<Pattern> patterns; // sorted by identifier

    QString name() const { return displayIdentifier.mid(2); }
    QStringList patternIdentifiers() const;
};

struct Genre {
    QUuid id; // fresh on every launch, never stored
    QString identifier;
    QList<SubGenre> subGenres; // sorted by identifier

    QString name() const { return identifier.mid(2); }
};

} // namespace quintavo
