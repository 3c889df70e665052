/*
 * Pulls the note table out of a markdown file line by line, keeping one ContractNote `current` and
 * an `inLimb` flag across rows. A row that names a limb fills in limb, channel, bank and program.
 * Rows with an empty first cell reuse those values. Each row's note cell expands into one copy of
 * `current` per key.
 */
#include "InstrumentContract.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace quintavo {

std::vector<ContractNote> readInstrumentContract(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression limbCell(
        QStringLiteral(R"(^(.*?)\s*\((\d+),\s*(?:bank\s+(\d+)\s+program\s+(\d+)|(\d+))\)$)"));
    // Accepts an en dash or a hyphen, so "28–67" yields 40 entries.
    static const QRegularExpression noteCell(QStringLiteral(R"(^(\d+)(?:\s*[–-]\s*(\d+))?$)"));

    std::vector<ContractNote> notes;
    ContractNote current;
    bool inLimb = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Any line outside a table ends the limb, so a later table has to name its limb again.
        if (!trimmed.startsWith(QLatin1Char('|'))) {
            inLimb = false;
            continue;
        }
        // Dropping the leading pipe makes cell 0 the first column.
        const QStringList cells = trimmed.mid(1).split(QLatin1Char('|'));
        if (cells.size() < 3)
            continue;
        const QString first = cells.at(0).trimmed();
        // Header and separator rows have a non-empty first cell that fails the limb pattern, so
        // they switch inLimb off until the next limb row.
        if (!first.isEmpty()) {
            const QRegularExpressionMatch limb = limbCell.match(first);
            inLimb = limb.hasMatch();
            if (!inLimb)
                continue;
            current.limb = limb.captured(1);
            current.channel = limb.captured(2).toInt();
            const bool withBank = !limb.captured(3).isEmpty();
            current.bank = withBank ? limb.captured(3).toInt() : 0;
            current.program = withBank ? limb.captured(4).toInt() : limb.captured(5).toInt();
        }
        if (!inLimb)
            continue;
        const QRegularExpressionMatch note = noteCell.match(cells.at(1).trimmed());
        // A row whose note cell is neither a number nor a range is skipped, but the limb stays
        // active for the rows after it.
        if (!note.hasMatch())
            continue;
        current.stroke = cells.at(2).trimmed();
        // Plain case-sensitive substring tests on the stroke text.
        current.silent = current.stroke.contains(QLatin1String("silent"));
        current.soft = current.stroke.contains(QLatin1String("soft"));
        const int low = note.captured(1).toInt();
        // If high is below low, the loop below adds nothing.
        const int high = note.captured(2).isEmpty() ? low : note.captured(2).toInt();
        for (int key = low; key <= high; ++key) {
            current.note = key;
            notes.push_back(current);
        }
    }
    return notes;
}

} // namespace quintavo
