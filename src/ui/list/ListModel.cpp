#include "ui/list/ListModel.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QThreadPool>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>

// The sort keys of one column, by item id: the text with a-z folded to upper case, or the
// number (NaN for a cell that is not one). A text column keeps each row's text as an index into
// its distinct texts, so that a column of a few paying parties holds each name once and a sort
// orders the distinct texts, not the rows; an entry may still repeat (a text set later, or one
// read past the reading's limit of distinct texts), and equal entries share a rank. The ranks of
// the rows are made at the first sort after the texts change. A numeric column has ranks only
// when no two of its numbers are closer than 0.0001 without being equal: then ranking them is
// the same as comparing them.
struct ListModel::SortKeys {
    bool numeric = false;
    std::vector<quint32> textIds;             // by id: the entry of its text in distinct
    std::vector<QString> distinct{QString()}; // entry 0: the empty text of a row not read
    std::vector<double> numbers;
    std::vector<quint32> ranks; // empty until made
    quint32 rankCount = 0;
    bool unrankable = false; // numbers that only a comparing sort orders by the rule

    size_t size() const { return numeric ? numbers.size() : textIds.size(); }
    const QString &text(quint32 id) const { return distinct[textIds[id]]; }
    quint32 addText(QString text) {
        distinct.push_back(std::move(text));
        return static_cast<quint32>(distinct.size() - 1);
    }
    void resize(size_t n) {
        if (numeric)
            numbers.resize(n, std::numeric_limits<double>::quiet_NaN());
        else
            textIds.resize(n, 0);
        clearRanks();
    }
    void clearRanks() {
        ranks.clear();
        unrankable = false;
    }
    // Forgets every key.
    void reset() {
        numbers.clear();
        textIds.clear();
        distinct.assign(1, QString());
        clearRanks();
    }
    void makeRanks();
};

namespace {

// Three UTF-16 code units of a text from position at, each as one more than its value in 17
// bits and 0 past the end: integers that order as the code units do, with a text before the
// longer texts it begins.
quint64 chunkOf(const QString &text, qsizetype at) {
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    quint64 chunk = 0;
    for (qsizetype k = at; k < at + 3; ++k)
        chunk = (chunk << 17) | (k < size ? quint64(data[k].unicode()) + 1 : 0);
    return chunk;
}

// The rank of each text among the distinct ones, compared as UTF-16 code units (the order of
// QString's operator<); equal texts share a rank. rankCount gives the number of ranks. The
// texts are sorted as integers three code units at a time, and only the texts that agree so
// far are compared further: a million distinct texts sort in a fraction of the time their
// string comparisons would take, and equal texts are found without comparing them again.
std::vector<quint32> ranksOfTexts(const std::vector<QString> &texts, quint32 &rankCount) {
    struct Item {
        quint64 chunk;
        quint32 index;
    };
    std::vector<Item> items(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        items[i] = {chunkOf(texts[i], 0), static_cast<quint32>(i)};
    // Where a run of equal texts begins, in the final order.
    std::vector<char> starts(items.size(), 0);
    struct Range {
        size_t begin, end;
    };
    // The texts are sorted a level of three code units at a time, all the runs still to order
    // at one level before any of the next.
    std::vector<Range> level{{0, items.size()}}, next;
    std::vector<quint64> chunks; // every text's chunk at this level, by index
    for (qsizetype at = 0; !level.empty(); at += 3) {
        size_t count = 0;
        for (const Range &range : level)
            count += range.end - range.begin;
        // Reading the next units of a text is a cache miss when the texts come in sorted
        // order; where many texts go on, their chunks are made in one pass in stored order.
        const bool inOnePass = at > 0 && count * 4 >= items.size();
        if (inOnePass) {
            chunks.resize(texts.size());
            for (size_t i = 0; i < texts.size(); ++i)
                chunks[i] = chunkOf(texts[i], at);
        }
        next.clear();
        for (const Range &range : level) {
            const auto begin = items.begin() + static_cast<qsizetype>(range.begin);
            const auto end = items.begin() + static_cast<qsizetype>(range.end);
            if (at > 0)
                for (auto it = begin; it != end; ++it)
                    it->chunk = inOnePass ? chunks[it->index] : chunkOf(texts[it->index], at);
            std::sort(begin, end, [](const Item &x, const Item &y) { return x.chunk < y.chunk; });
            for (size_t i = range.begin; i < range.end;) {
                size_t j = i + 1;
                while (j < range.end && items[j].chunk == items[i].chunk)
                    ++j;
                // Texts that agree in all three code units may differ further on; a chunk that
                // ends before its third unit ends its texts, which are then equal.
                if (j - i > 1 && (items[i].chunk & 0x1FFFF) != 0)
                    next.push_back({i, j});
                else
                    starts[i] = 1;
                i = j;
            }
        }
        level.swap(next);
    }
    std::vector<quint32> rankOf(items.size());
    quint32 rank = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        rank += i > 0 && starts[i] ? 1 : 0;
        rankOf[items[i].index] = rank;
    }
    rankCount = items.empty() ? 0 : rank + 1;
    return rankOf;
}

} // namespace

namespace {

// The text as a case-insensitive comparison of a-z sees it; shares the text when it holds no
// lower-case letter a-z.
QString foldedText(const QString &text) {
    const QChar *begin = text.constData();
    const QChar *end = begin + text.size();
    const QChar *first = std::find_if(begin, end, [](QChar c) { return c >= u'a' && c <= u'z'; });
    if (first == end)
        return text;
    QString folded = text;
    QChar *data = folded.data();
    for (qsizetype i = first - begin; i < folded.size(); ++i)
        if (data[i] >= u'a' && data[i] <= u'z')
            data[i] = QChar(data[i].unicode() - (u'a' - u'A'));
    return folded;
}

// The number a cell shows (37.5, -12, 1E15), NaN when it shows none. Parsed without the
// locale machinery: the sort of a 100,000-row numeric column spends most of its time here.
double numberOf(const QString &text) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const QString trimmed = text.trimmed();
    qsizetype i = trimmed.startsWith(u'+') ? 1 : 0;
    const qsizetype n = trimmed.size() - i;
    char buffer[64];
    if (n <= 0 || n >= static_cast<qsizetype>(sizeof buffer))
        return none;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = trimmed[i + k].unicode();
        if (c >= 0x80)
            return none;
        buffer[k] = static_cast<char>(c);
    }
    double value = none;
    const auto [end, error] = std::from_chars(buffer, buffer + n, value);
    if (error != std::errc() || end != buffer + n || !std::isfinite(value))
        return none;
    return value;
}

// a before b: the difference times 10000, truncated toward zero, is negative; a cell that is
// not a number comes before every number. The difference is taken as the decimal texts mean
// it: 1.0001 - 1.0002 is -0.99999999999989 in binary, which would truncate to 0 and make two
// numbers 0.0001 apart equal, so the rounding error of the subtraction is added back first.
bool numberLess(double a, double b) {
    if (std::isnan(a))
        return !std::isnan(b);
    if (std::isnan(b))
        return false;
    const double scaled = (a - b) * 10000.0;
    const double error =
        4 * std::numeric_limits<double>::epsilon() * std::max(std::abs(a), std::abs(b)) * 10000.0;
    return std::trunc(scaled - error) < 0.0;
}

// Room for more elements, growing by doubling: a list that comes in many chunks is not copied
// once per chunk.
template <class T> void makeRoom(std::vector<T> &items, size_t more) {
    if (items.capacity() < items.size() + more)
        items.reserve(std::max(items.size() + more, 2 * items.capacity()));
}

// The id of each key of a paged list: a table over the range of the keys when they lie close
// together (the serial keys of a table), a hash otherwise.
class KeyIds {
public:
    static constexpr quint32 None = std::numeric_limits<quint32>::max();

    explicit KeyIds(const std::vector<qint64> &keys) {
        if (keys.empty())
            return;
        const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        const quint64 span = quint64(*high) - quint64(*low);
        if (span < 4 * quint64(keys.size()) + 1024) {
            m_first = *low;
            m_table.assign(span + 1, None);
            for (size_t id = 0; id < keys.size(); ++id)
                m_table[size_t(keys[id] - m_first)] = static_cast<quint32>(id);
        } else {
            m_hash.reserve(static_cast<qsizetype>(keys.size()));
            for (size_t id = 0; id < keys.size(); ++id)
                m_hash.insert(keys[id], static_cast<quint32>(id));
        }
    }
    quint32 id(qint64 key) const {
        if (!m_table.empty()) {
            const quint64 at = quint64(key) - quint64(m_first);
            return at < m_table.size() ? m_table[at] : None;
        }
        return m_hash.value(key, None);
    }

private:
    qint64 m_first = 0;
    std::vector<quint32> m_table;
    QHash<qint64, quint32> m_hash;
};

// Two sort keys of a numeric column that a sort cannot tell apart by their value alone.
bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Gives the texts read for a column their entries among its distinct texts: equal texts share
// one, as far as a table of a bounded size finds them. Once the table is full and the texts
// hardly repeat (telephone numbers), each further text takes an entry of its own unlooked-for.
// The table keeps each text's hash beside its entry, so that a lookup compares a text only
// with an equal one: QHash compares the key of every slot it probes, a cache miss each.
class TextEntries {
public:
    explicit TextEntries(std::vector<QString> &distinct)
        : m_distinct(distinct)
        , m_slots(1024) {}

    quint32 entryOf(QString text) {
        if (text.isEmpty())
            return 0;
        if (!m_lookup)
            return add(std::move(text));
        ++m_seen;
        const size_t hash = qHash(text);
        size_t at = hash & (m_slots.size() - 1);
        for (; m_slots[at].entry != 0; at = (at + 1) & (m_slots.size() - 1)) {
            if (m_slots[at].hash == hash && m_distinct[m_slots[at].entry] == text) {
                ++m_found;
                return m_slots[at].entry;
            }
        }
        const quint32 entry = add(std::move(text));
        if (m_used >= Limit) {
            if (m_found * 4 < m_seen)
                m_lookup = false;
            return entry;
        }
        m_slots[at] = {hash, entry};
        if (++m_used * 2 > m_slots.size())
            grow();
        return entry;
    }

private:
    static constexpr size_t Limit = 1 << 17;
    struct Slot {
        size_t hash = 0;
        quint32 entry = 0; // 0: free (entry 0, the empty text, is never looked up)
    };

    quint32 add(QString text) {
        m_distinct.push_back(std::move(text));
        return static_cast<quint32>(m_distinct.size() - 1);
    }
    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.entry == 0)
                continue;
            size_t at = slot.hash & (m_slots.size() - 1);
            while (m_slots[at].entry != 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }

    std::vector<QString> &m_distinct;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
    bool m_lookup = true;
    qint64 m_seen = 0;
    qint64 m_found = 0;
};

} // namespace

void ListModel::SortKeys::makeRanks() {
    if (ranks.size() == size())
        return;
    if (!numeric) {
        const std::vector<quint32> rankOf = ranksOfTexts(distinct, rankCount);
        ranks.resize(textIds.size());
        for (size_t id = 0; id < textIds.size(); ++id)
            ranks[id] = rankOf[textIds[id]];
        return;
    }
    if (unrankable)
        return;
    // Numbers in the order of their values, cells that are not numbers first. Where no two
    // neighbours are closer than 0.0001 without being equal, the rule's "equal" is plain
    // equality and ranking them is the same as comparing them; otherwise a sort must compare.
    std::vector<std::pair<double, quint32>> byValue(numbers.size());
    for (size_t id = 0; id < numbers.size(); ++id)
        byValue[id] = {numbers[id], static_cast<quint32>(id)};
    std::sort(byValue.begin(), byValue.end(), [](const auto &a, const auto &b) {
        if (std::isnan(a.first))
            return !std::isnan(b.first);
        return !std::isnan(b.first) && a.first < b.first;
    });
    ranks.resize(numbers.size());
    quint32 rank = 0;
    for (size_t k = 0; k < byValue.size(); ++k) {
        if (k > 0 && !sameNumber(byValue[k - 1].first, byValue[k].first)) {
            if (!numberLess(byValue[k - 1].first, byValue[k].first)) {
                ranks.clear();
                unrankable = true;
                return;
            }
            ++rank;
        }
        ranks[byValue[k].second] = rank;
    }
    rankCount = byValue.empty() ? 0 : rank + 1;
}

ListModel::ListModel(const ListColumns &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns) {
    m_sortKeys.resize(static_cast<size_t>(m_columns.size()));
}

ListModel::~ListModel() = default;

void ListModel::setCheckable(bool checkable) {
    if (checkable == m_checkable)
        return;
    m_checkable = checkable;
    if (!checkable)
        std::fill(m_ticks.begin(), m_ticks.end(), false);
    if (!m_order.empty())
        emitRowsChanged(0, rowCount() - 1, {Qt::CheckStateRole});
    setTickedCount(countTicks());
}

void ListModel::setImages(const QList<QIcon> &images) {
    m_images = images;
    if (!m_order.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void ListModel::resetTo(std::vector<ListRow> rows, std::shared_ptr<ListRowSource> source,
                        std::vector<qint64> keys) {
    beginResetModel();
    // Freeing a long list costs as much as a short load (a million texts): the old rows and
    // sort keys are freed on a worker thread, so that the new list shows at once. Nothing but
    // that thread refers to them any more.
    struct Old {
        std::vector<ListRow> rows;
        std::vector<quint32> order;
        std::vector<qint64> keys;
        std::vector<bool> ticks;
        std::vector<std::unique_ptr<SortKeys>> sortKeys;
        QHash<qint64, ListRow> cache;
    };
    auto old = std::make_shared<Old>();
    old->rows.swap(m_rows);
    old->order.swap(m_order);
    old->keys.swap(m_keys);
    old->ticks.swap(m_ticks);
    old->cache.swap(m_cache);
    for (auto &keys : m_sortKeys)
        old->sortKeys.push_back(std::move(keys));
    m_pages.clear();
    m_source = std::move(source);
    m_nextId = 0;
    if (m_source) {
        m_keys = std::move(keys);
        addIds(m_keys.size());
    } else {
        m_rows = std::move(rows);
        addIds(m_rows.size());
    }
    m_sortColumn = -1;
    endResetModel();
    setTickedCount(countTicks());
    // The worker must hold the only reference: a copy left here would free the rows on this
    // thread whenever the worker happens to drop its own first.
    if (old->order.size() > 5000)
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
}

void ListModel::addIds(size_t count) {
    const size_t first = m_nextId;
    m_nextId = static_cast<quint32>(first + count);
    m_order.reserve(m_nextId);
    m_ticks.resize(m_nextId, false);
    for (size_t id = first; id < m_nextId; ++id) {
        m_order.push_back(static_cast<quint32>(id));
        if (!m_source) {
            ListRow &row = m_rows[id];
            m_ticks[id] = row.ticked && m_checkable;
            row.ticked = false; // the tick lives in m_ticks
        }
    }
}

void ListModel::setRows(std::vector<ListRow> rows) {
    resetTo(std::move(rows), nullptr, {});
}

void ListModel::setKeys(std::shared_ptr<ListRowSource> source, std::vector<qint64> keys) {
    resetTo({}, std::move(source), std::move(keys));
}

void ListModel::setColumns(const ListColumns &columns) {
    setRows({});
    beginResetModel();
    m_columns = columns;
    m_sortKeys.clear();
    m_sortKeys.resize(static_cast<size_t>(m_columns.size()));
    endResetModel();
}

void ListModel::appendRows(std::vector<ListRow> rows) {
    if (rows.empty() || m_source)
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    makeRoom(m_rows, rows.size());
    makeRoom(m_order, rows.size());
    const size_t count = rows.size();
    std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
    const quint32 firstId = m_nextId;
    addIds(count);
    int ticks = 0;
    for (quint32 id = firstId; id < m_nextId; ++id)
        ticks += m_ticks[id] ? 1 : 0;
    m_sortColumn = -1; // the new rows stand at the end, whatever the order was
    endInsertRows();
    setTickedCount(m_tickedCount + ticks);
}

void ListModel::appendRowsInOrder(std::vector<ListRow> rows) {
    const int column = m_sortColumn;
    const int first = rowCount();
    appendRows(std::move(rows));
    insertInOrder(column, first);
}

void ListModel::appendKeys(std::vector<qint64> keys) {
    if (keys.empty() || !m_source)
        return;
    const int column = m_sortColumn;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(keys.size()) - 1);
    makeRoom(m_keys, keys.size());
    makeRoom(m_order, keys.size());
    const size_t count = keys.size();
    m_keys.insert(m_keys.end(), keys.begin(), keys.end());
    addIds(count);
    m_sortColumn = -1;
    endInsertRows();
    insertInOrder(column, first);
}

void ListModel::insertInOrder(int column, int first) {
    if (column < 0 || rowCount() == first)
        return;
    m_sortColumn = column;
    // The rows already shown are in order: only the new ones are sorted, then the two runs
    // merge, the shown rows first among equals, as one stable sort of the whole list would.
    const SortKeys &keys = keysOf(column, false);
    const auto less = [&](int a, int b) {
        if (m_sortOrder == Qt::DescendingOrder)
            std::swap(a, b);
        if (keys.numeric)
            return numberLess(keys.numbers[idAt(a)], keys.numbers[idAt(b)]);
        return keys.text(idAt(a)) < keys.text(idAt(b));
    };
    std::vector<int> order(m_order.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin() + first, order.end(), less);
    std::vector<int> merged;
    merged.reserve(order.size());
    std::merge(order.begin(), order.begin() + first, order.begin() + first, order.end(),
               std::back_inserter(merged), less);
    reorder(merged);
}

void ListModel::appendRow(ListRow row) {
    std::vector<ListRow> rows;
    rows.push_back(std::move(row));
    appendRows(std::move(rows));
}

void ListModel::setRow(int row, ListRow value) {
    if (row < 0 || row >= rowCount())
        return;
    const quint32 id = idAt(row);
    value.ticked = false;
    if (m_source) {
        const qint64 key = m_keys[id];
        m_cache.insert(key, value);
        m_pages.push_back({key});
    } else {
        m_rows[id] = value;
    }
    updateKeys(id, value);
    emitRowsChanged(row, row, {});
}

void ListModel::clear() {
    setRows({});
}

qint64 ListModel::key(int row) const {
    if (!m_source || row < 0 || row >= rowCount())
        return 0;
    return m_keys[idAt(row)];
}

void ListModel::refreshRow(int row) {
    if (!m_source || row < 0 || row >= rowCount())
        return;
    const quint32 id = idAt(row);
    m_cache.remove(m_keys[id]);
    // The sort keys of the row are read again with its column.
    for (auto &keys : m_sortKeys)
        if (keys && id < keys->size())
            keys.reset();
    emitRowsChanged(row, row, {});
}

namespace {
const ListRow &emptyRow() {
    static const ListRow empty;
    return empty;
}
} // namespace

const ListRow &ListModel::row(int row) const {
    if (row < 0 || row >= rowCount())
        return emptyRow();
    return m_source ? pagedRow(row) : m_rows[idAt(row)];
}

const ListRow &ListModel::pagedRow(int row) const {
    const qint64 key = m_keys[idAt(row)];
    auto held = m_cache.constFind(key);
    if (held == m_cache.cend()) {
        readPage(row);
        held = m_cache.constFind(key);
        if (held == m_cache.cend())
            return emptyRow();
    }
    return *held;
}

void ListModel::readPage(int row) const {
    const int first = row - row % PageRows;
    const int end = std::min(first + PageRows, rowCount());
    std::vector<qint64> keys;
    keys.reserve(static_cast<size_t>(end - first));
    for (int r = first; r < end; ++r) {
        const qint64 key = m_keys[idAt(r)];
        if (!m_cache.contains(key))
            keys.push_back(key);
    }
    if (keys.empty())
        return;
    std::vector<ListRow> rows = m_source->rowsOf(keys);
    for (size_t i = 0; i < keys.size() && i < rows.size(); ++i)
        m_cache.insert(keys[i], std::move(rows[i]));
    keys.resize(std::min(keys.size(), rows.size()));
    m_pages.push_back(std::move(keys));
    while (m_pages.size() > static_cast<size_t>(CachedPages)) {
        for (const qint64 key : m_pages.front())
            m_cache.remove(key);
        m_pages.pop_front();
    }
}

void ListModel::dropPages() {
    m_cache.clear();
    m_pages.clear();
}

int ListModel::heldRows() const {
    return m_source ? static_cast<int>(m_cache.size()) : rowCount();
}

QString ListModel::cell(int row, int column) const {
    return this->row(row).cells.value(column);
}

QString ListModel::hidden(int row, int index) const {
    return this->row(row).hidden.value(index);
}

int ListModel::findHidden(int index, const QString &value) const {
    for (int r = 0; r < rowCount(); ++r)
        if (row(r).hidden.value(index) == value)
            return r;
    return -1;
}

void ListModel::setImage(int row, int image) {
    if (row < 0 || row >= rowCount())
        return;
    if (m_source) {
        const auto held = m_cache.find(m_keys[idAt(row)]);
        if (held == m_cache.end())
            return; // read again when shown, as the source has it
        held->image = image;
    } else {
        m_rows[idAt(row)].image = image;
    }
    emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}

bool ListModel::ticked(int row) const {
    return row >= 0 && row < rowCount() && m_ticks[idAt(row)];
}

void ListModel::setTicked(int row, bool ticked) {
    if (!m_checkable || row < 0 || row >= rowCount())
        return;
    const quint32 id = idAt(row);
    if (m_ticks[id] == ticked)
        return;
    m_ticks[id] = ticked;
    emitRowsChanged(row, row, {Qt::CheckStateRole});
    setTickedCount(m_tickedCount + (ticked ? 1 : -1));
}

void ListModel::setAllTicked(bool ticked) {
    if (!m_checkable || m_order.empty())
        return;
    for (const quint32 id : m_order)
        m_ticks[id] = ticked;
    emitRowsChanged(0, rowCount() - 1, {Qt::CheckStateRole});
    setTickedCount(ticked ? rowCount() : 0);
}

void ListModel::invertTicks() {
    if (!m_checkable || m_order.empty())
        return;
    for (const quint32 id : m_order)
        m_ticks[id] = !m_ticks[id];
    emitRowsChanged(0, rowCount() - 1, {Qt::CheckStateRole});
    setTickedCount(rowCount() - m_tickedCount);
}

QList<int> ListModel::tickedRows() const {
    QList<int> rows;
    rows.reserve(m_tickedCount);
    for (size_t i = 0; i < m_order.size(); ++i)
        if (m_ticks[m_order[i]])
            rows.append(static_cast<int>(i));
    return rows;
}

int ListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int ListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

namespace {

const QIcon &blankImage() {
    static const QIcon blank = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        return QIcon(pixmap);
    }();
    return blank;
}

} // namespace

QVariant ListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::TextAlignmentRole:
        return static_cast<int>(m_columns[index.column()].alignment | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return static_cast<int>(m_ticks[idAt(index.row())] ? Qt::Checked : Qt::Unchecked);
        return QVariant();
    case Qt::DisplayRole:
        return row(index.row()).cells.value(index.column());
    case Qt::DecorationRole: {
        if (index.column() != 0 || m_images.isEmpty())
            return QVariant();
        const int image = row(index.row()).image;
        if (image >= 0 && image < m_images.size())
            return m_images[image];
        // A row without an image keeps the image's room, so that column 0 stays aligned.
        return blankImage();
    }
    default:
        if (role >= HiddenRole) {
            const ListRow &shown = row(index.row());
            if (role - HiddenRole < shown.hidden.size())
                return shown.hidden[role - HiddenRole];
        }
        return QVariant();
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole) {
        const ListColumn &column = m_columns[section];
        const Qt::Alignment across = column.captionAlignment ? column.captionAlignment : column.alignment;
        return static_cast<int>(across | Qt::AlignVCenter);
    }
    return QVariant();
}

Qt::ItemFlags ListModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool ListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::CheckStateRole || !m_checkable || index.column() != 0 ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

bool ListModel::removeRows(int row, int count, const QModelIndex &parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const auto first = m_order.begin() + row;
    int ticks = 0;
    for (auto it = first; it != first + count; ++it) {
        ticks += m_ticks[*it] ? 1 : 0;
        m_ticks[*it] = false;
        if (m_source)
            m_cache.remove(m_keys[*it]);
        else
            m_rows[*it] = ListRow(); // its texts are freed; the id stays unused
    }
    m_order.erase(first, first + count);
    endRemoveRows();
    setTickedCount(m_tickedCount - ticks);
    return true;
}

void ListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_order.size() < 2)
        return;
    const SortKeys &keys = keysOf(column);
    std::vector<int> order2(m_order.size());
    std::iota(order2.begin(), order2.end(), 0);
    // A stable merge sort: equal rows keep their order, and the 0.0001 rule, whose "equal" is
    // not transitive, cannot lead it outside the range.
    if (keys.numeric && keys.ranks.size() != keys.numbers.size()) {
        const auto less = [&](int a, int b) {
            return numberLess(keys.numbers[idAt(a)], keys.numbers[idAt(b)]);
        };
        if (order == Qt::AscendingOrder)
            std::stable_sort(order2.begin(), order2.end(), less);
        else
            std::stable_sort(order2.begin(), order2.end(), [&](int a, int b) { return less(b, a); });
    } else {
        // A counting sort over the ranks: stable, and linear in the rows.
        const quint32 top = keys.rankCount == 0 ? 0 : keys.rankCount - 1;
        const auto bucketOf = [&](int position) {
            const quint32 rank = keys.ranks[idAt(position)];
            return order == Qt::AscendingOrder ? rank : top - rank;
        };
        std::vector<int> start(static_cast<size_t>(keys.rankCount) + 1, 0);
        for (size_t i = 0; i < m_order.size(); ++i)
            ++start[bucketOf(static_cast<int>(i)) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (size_t i = 0; i < m_order.size(); ++i)
            order2[static_cast<size_t>(start[bucketOf(static_cast<int>(i))]++)] = static_cast<int>(i);
    }

    reorder(order2);
}

void ListModel::reorder(const std::vector<int> &order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<quint32> sorted(m_order.size());
    std::vector<int> newRowOf(m_order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
        sorted[i] = m_order[static_cast<size_t>(order[i])];
    }
    m_order = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(index.isValid() ? this->index(newRowOf[static_cast<size_t>(index.row())], index.column())
                                     : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::setTickedCount(int count) {
    if (count == m_tickedCount)
        return;
    m_tickedCount = count;
    emit tickedCountChanged(count);
}

int ListModel::countTicks() const {
    if (!m_checkable)
        return 0;
    return static_cast<int>(
        std::count_if(m_order.begin(), m_order.end(), [this](quint32 id) { return m_ticks[id]; }));
}

void ListModel::emitRowsChanged(int first, int last, const QList<int> &roles) {
    // The whole row: its painting follows the tick of column 0.
    emit dataChanged(index(first, 0), index(last, columnCount() - 1), roles);
}

const ListModel::SortKeys &ListModel::keysOf(int column, bool ranked) {
    auto &keys = m_sortKeys[static_cast<size_t>(column)];
    if (!keys) {
        keys = std::make_unique<SortKeys>();
        keys->numeric = m_columns[column].numeric();
    }
    const size_t known = keys->size();
    if (known < m_nextId) {
        keys->resize(m_nextId);
        if (m_source) {
            // A paged list holds the texts of one text column at a time.
            if (!keys->numeric)
                for (auto &other : m_sortKeys)
                    if (other && other != keys && !other->numeric)
                        other.reset();
            if (known == 0 && readOrderedKeys(column, *keys)) {
                if (ranked)
                    keys->makeRanks();
                return *keys;
            }
            std::vector<qint64> ids(m_keys.begin() + static_cast<qsizetype>(known), m_keys.end());
            // Each text is folded and given its entry as it comes: the column's texts are
            // never held row by row.
            SortKeys &read = *keys;
            TextEntries entries(read.distinct);
            m_source->columnOf(column, ids, [&](size_t place, const QString &text) {
                if (place >= ids.size())
                    return;
                if (read.numeric)
                    read.numbers[known + place] = numberOf(text);
                else
                    read.textIds[known + place] = entries.entryOf(foldedText(text));
            });
        } else {
            TextEntries entries(keys->distinct);
            for (quint32 id = static_cast<quint32>(known); id < m_nextId; ++id) {
                const QString text = m_rows[id].cells.value(column);
                if (keys->numeric)
                    keys->numbers[id] = numberOf(text);
                else
                    keys->textIds[id] = entries.entryOf(foldedText(text));
            }
        }
    }
    if (ranked)
        keys->makeRanks();
    return *keys;
}

bool ListModel::readOrderedKeys(int column, SortKeys &keys) {
    const KeyIds ids(m_keys);
    std::vector<bool> read(m_nextId, false);
    keys.ranks.assign(m_nextId, 0);
    // Walking the rows in the engine's order, each gets the rank of the row before it when the
    // rule finds them equal and the next rank when it orders them so; a row the rule would put
    // before the one read before it means the engine orders the column otherwise.
    bool inOrder = true;
    bool first = true;
    quint32 rank = 0;
    quint32 lastEntry = 0;
    double lastNumber = 0;
    // Room for a text per row, so that a column of distinct texts (the receipt numbers) is
    // not copied as it grows; pages never written are never taken from the system.
    if (!keys.numeric)
        keys.distinct.reserve(m_nextId + 1);
    const bool given = m_source->orderedColumnOf(column, [&](qint64 key, const QString &text) {
        if (keys.numeric) {
            const double number = numberOf(text);
            if (!first && !sameNumber(lastNumber, number)) {
                if (numberLess(lastNumber, number))
                    ++rank;
                else
                    inOrder = false;
            }
            lastNumber = number;
        } else {
            // Equal texts come together and share one entry. A text without a-z is its own
            // folding: one equal to the last is not folded again.
            if (first) {
                lastEntry = keys.addText(foldedText(text));
            } else if (const QString &lastText = keys.distinct[lastEntry]; text != lastText) {
                QString folded = foldedText(text);
                if (folded != lastText) {
                    if (lastText < folded)
                        ++rank;
                    else
                        inOrder = false;
                    lastEntry = keys.addText(std::move(folded));
                }
            }
        }
        first = false;
        const quint32 id = ids.id(key);
        if (id == KeyIds::None)
            return; // a row that came after the list was read
        if (read[id])
            inOrder = false; // a key twice
        read[id] = true;
        keys.ranks[id] = rank;
        if (keys.numeric)
            keys.numbers[id] = lastNumber;
        else
            keys.textIds[id] = lastEntry;
    });
    if (keys.distinct.capacity() > 2 * keys.distinct.size())
        keys.distinct.shrink_to_fit();
    if (!given) {
        keys.reset();
        keys.resize(m_nextId);
        return false;
    }
    // A row the engine no longer has keeps an empty key, as columnOf() gives it; it has no rank.
    for (const quint32 id : m_order)
        inOrder = inOrder && read[id];
    if (inOrder)
        keys.rankCount = first ? 0 : rank + 1;
    else
        keys.clearRanks();
    return true;
}

void ListModel::updateKeys(quint32 id, const ListRow &row) {
    for (size_t column = 0; column < m_sortKeys.size(); ++column) {
        SortKeys *keys = m_sortKeys[column].get();
        if (!keys || id >= keys->size())
            continue;
        const QString text = row.cells.value(static_cast<int>(column));
        if (keys->numeric)
            keys->numbers[id] = numberOf(text);
        else
            keys->textIds[id] = keys->addText(foldedText(text));
        keys->clearRanks();
    }
}

qint64 ListModel::memoryBytes() const {
    const auto textBytes = [](const QString &text) {
        return text.isNull() ? 0 : qint64(sizeof(char16_t)) * text.capacity() + 16;
    };
    const auto rowBytes = [&](const ListRow &row) {
        qint64 bytes =
            sizeof(ListRow) + qint64(sizeof(QString)) * (row.cells.capacity() + row.hidden.capacity());
        for (const QString &text : row.cells)
            bytes += textBytes(text);
        for (const QString &text : row.hidden)
            bytes += textBytes(text);
        return bytes;
    };
    qint64 bytes = qint64(sizeof(quint32)) * m_order.capacity() + qint64(sizeof(qint64)) * m_keys.capacity() +
                   qint64(m_ticks.capacity() / 8);
    bytes += qint64(sizeof(ListRow)) * (m_rows.capacity() - m_rows.size());
    for (const ListRow &row : m_rows)
        bytes += rowBytes(row);
    for (const ListRow &row : m_cache)
        bytes += rowBytes(row) + qint64(sizeof(qint64)) * 3; // the key in the hash and in its page
    for (const auto &keys : m_sortKeys) {
        if (!keys)
            continue;
        bytes += qint64(sizeof(double)) * keys->numbers.capacity() +
                 qint64(sizeof(quint32)) * (keys->ranks.capacity() + keys->textIds.capacity()) +
                 qint64(sizeof(QString)) * keys->distinct.capacity();
        for (const QString &text : keys->distinct)
            bytes += textBytes(text);
    }
    return bytes;
}
