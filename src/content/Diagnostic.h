#pragma once

#include <QList>
#include <QString>

namespace quintavo {

// One fault in the lesson sources, reported as "file:line: message".
struct Diagnostic {
    QString file;
    int line = 0; // 0 when the fault concerns a whole file or folder
    QString message;

    QString text() const;
    bool operator==(const Diagnostic&) const = default;
};

using Diagnostics = QList<Diagnostic>;

} // namespace quintavo
