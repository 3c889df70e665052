#pragma once

#include <QString>
#include <QStringList>

namespace quintavo {

// A choice given on the command line as "--name=value" (the last one wins),
// else the stored setting.
inline QString launchOption(const QStringList& arguments, const QString& name, const QString& stored) {
    QString choice = stored;
    const QString option = QStringLiteral("--") + name + QLatin1Char('=');
    for (const QString& argument : arguments) {
        if (argument.startsWith(option))
            choice = argument.mid(option.size());
    }
    return choice;
}

} // namespace quintavo
