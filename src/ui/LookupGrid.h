#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QTableView>
#include <vector>

class DbQuery;

struct LookupColumn {
    QString field;
    QString caption; // the heading an operator reads
    int width = 0;   // at least; a wider heading widens its column
    bool centredTitle = false;
};

// The records of a live lookup: the shown columns under their captions, every second record
// tinted, and the kept fields of each record for the pick. A new search replaces them all at
// once (one reset), the values read by column position.
class LookupRecords : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LookupRecords)

public:
    LookupRecords(const QList<LookupColumn> &columns, const QStringList &keptFields,
                  QObject *parent = nullptr);

    const QList<LookupColumn> &columns() const { return m_columns; }
    void setCaption(int column, const QString &caption);
    // Replaces the records with the rows of an open query.
    void fill(DbQuery &query);
    // A field of a record (empty for another row or field).
    QString value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<LookupColumn> m_columns;
    QStringList m_fields; // the shown ones first, in column order
    std::vector<QStringList> m_records;
};

// The result grid of a live lookup, floating under its box: read-only, whole rows selected,
// every second record tinted. It never takes the focus, so typing goes on in the box while the
// arrows of the box move the current record and Enter or a click picks it.
class LookupGrid : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LookupGrid)

public:
    // columns are shown under their captions; keptFields are kept for the pick too.
    LookupGrid(const QList<LookupColumn> &columns, const QStringList &keptFields, QWidget *parent = nullptr);

    LookupRecords *records() const { return m_records; }
    // New headings (in column order), the columns widened where a heading needs it.
    void setCaptions(const QStringList &captions);
    // Replaces the records with the rows of an open query; the first becomes current.
    void fill(DbQuery &query);
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const { return m_records->rowCount(); }
    // A field of the current record (empty without one).
    QString value(const QString &field) const;
    void moveNext();
    void movePrior();

signals:
    // A record was clicked.
    void recordClicked();

private:
    void applyCaptions();
    void setCurrentRecord(int row);

    LookupRecords *m_records;
};
