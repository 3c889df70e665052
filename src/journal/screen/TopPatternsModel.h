#pragma once

#include "journal/JournalStatistics.h"

#include <QAbstractTableModel>

namespace quintavo {

// The journal screen's list of the most practised patterns: name, time,
// sessions. The pattern identifier is each row's Qt::UserRole.
class TopPatternsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { pattern, time, sessions };
    static constexpr int columns = 3;

    using QAbstractTableModel::QAbstractTableModel;

    void setPatterns(const QList<PatternTime>& patterns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<PatternTime> rows;
};

} // namespace quintavo
