/*
 * Keeps the rows of a lookup in a table model and shows them in a read-only view that never takes
 * the focus. The model holds one string list per record: the shown fields first in column order,
 * then the kept fields, so a cell is read by its column position and a kept value by field name.
 * fill replaces all records in one reset and makes the first one current; moveNext and movePrior
 * step the current record within range, and value reads a field of it. Column widths come from the
 * given widths, scaled with the font, and from each caption's width.
 */
#include "ui/LookupGrid.h"

#include "data/DbQuery.h"

#include <QBrush>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

LookupRecords::LookupRecords(const QList<LookupColumn> &columns, const QStringList &keptFields,
                             QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns) {
    // m_fields is built once: shown fields, then kept fields not already shown. Columns code and
    // name with kept fields id and code give code, name, id.
    for (const LookupColumn &column : columns)
        m_fields.append(column.field);
    for (const QString &field : keptFields)
        if (!m_fields.contains(field))
            m_fields.append(field);
}

void LookupRecords::setCaption(int column, const QString &caption) {
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void LookupRecords::fill(DbQuery &query) {
    beginResetModel();
    m_records.clear();
    std::vector<int> indexes;
    for (const QString &field : std::as_const(m_fields))
        indexes.push_back(query.fieldIndex(field));
    for (; !query.eof(); query.next()) {
        QStringList record;
        record.reserve(static_cast<qsizetype>(indexes.size()));
        for (const int index : indexes)
            record.append(index >= 0 ? query.textAt(index) : QString());
        m_records.push_back(std::move(record));
    }
    endResetModel();
}

QString LookupRecords::value(int row, const QString &field) const {
    if (row < 0 || row >= rowCount())
        return QString();
    // An unknown field gives indexOf -1, and QStringList::value then returns an empty string.
    return m_records[static_cast<size_t>(row)].value(m_fields.indexOf(field));
}

int LookupRecords::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int LookupRecords::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant LookupRecords::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_records[static_cast<size_t>(index.row())].value(index.column());
    // Record numbers count from 1: the even ones are tinted.
    if (role == Qt::BackgroundRole && index.row() % 2 == 1)
        return QBrush(QColor(255, 240, 244));
    return QVariant();
}

QVariant LookupRecords::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(m_columns[section].centredTitle ? Qt::AlignCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

LookupGrid::LookupGrid(const QList<LookupColumn> &columns, const QStringList &keptFields, QWidget *parent)
    : QTableView(parent)
    , m_records(new LookupRecords(columns, keptFields, this)) {
    setModel(m_records);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setFrameShape(QFrame::Box);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    QPalette look = palette();
    look.setColor(QPalette::Highlight, QColor(10, 36, 106));
    look.setColor(QPalette::HighlightedText, Qt::white);
    // The inactive colours match the active ones; since the grid never has the focus, the
    // selection would otherwise be drawn in the inactive colours.
    look.setColor(QPalette::Inactive, QPalette::Highlight, QColor(10, 36, 106));
    look.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(look);
    applyCaptions();
    connect(this, &QAbstractItemView::clicked, this, &LookupGrid::recordClicked);
    hide();
}

void LookupGrid::setCaptions(const QStringList &captions) {
    for (int i = 0; i < m_records->columnCount() && i < captions.size(); ++i)
        m_records->setCaption(i, captions[i]);
    applyCaptions();
}

void LookupGrid::applyCaptions() {
    // The widths are meant for a font whose digits are 6 pixels wide; a larger font widens them
    // alike, so that a code still fits its column. A heading always fits its column.
    const double scale = std::max(1.0, fontMetrics().horizontalAdvance(u'0') / 6.0);
    const QFontMetrics heading = horizontalHeader()->fontMetrics();
    // The padding is the header's margin on both sides plus 8 pixels.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 8;
    // The grid's width starts with its frame on both sides and room for a vertical scroll bar,
    // then adds every column.
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QList<LookupColumn> &columns = m_records->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const LookupColumn &column = columns[i];
        setColumnWidth(i, std::max(static_cast<int>(column.width * scale),
                                   heading.horizontalAdvance(column.caption) + padding));
        width += columnWidth(i);
    }
    // Only the width is set; the height stays as the caller made it.
    resize(width, height());
}

void LookupGrid::fill(DbQuery &query) {
    m_records->fill(query);
    if (!isEmpty())
        setCurrentRecord(0);
}

void LookupGrid::setCurrentRecord(int row) {
    // Column 0 is enough to name the record, since selection works on whole rows.
    setCurrentIndex(m_records->index(row, 0));
}

QString LookupGrid::value(const QString &field) const {
    // Without a current record the row is -1, and the model returns an empty string.
    return m_records->value(currentIndex().row(), field);
}

void LookupGrid::moveNext() {
    const int row = currentIndex().row();
    // At the last record nothing happens; without a current record the row is -1, so Down selects
    // the first record.
    if (row + 1 < recordCount())
        setCurrentRecord(row + 1);
}

void LookupGrid::movePrior() {
    const int row = currentIndex().row();
    if (row > 0)
        setCurrentRecord(row - 1);
}
