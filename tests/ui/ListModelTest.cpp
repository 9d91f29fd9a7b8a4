// The list model and the sorting rule: filling, hidden values, ticks and sorting, each under
// Qt's model tester.
#include "ui/list/ListModel.h"
#include "ui/list/ListSortRule.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QImage>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

namespace {

const ListColumns twoColumns{TextColumn("名称", 120), NumberColumn("金额", 80)};

ListRow row(const QString &name, const QString &amount = QString(), const QString &key = QString()) {
    return ListRow{{name, amount}, {key}, -1, false};
}

std::vector<ListRow> rowsOf(const QStringList &names) {
    std::vector<ListRow> rows;
    for (const QString &name : names)
        rows.push_back(row(name, QString(), name));
    return rows;
}

std::vector<ListRow> amountsOf(const QStringList &amounts) {
    std::vector<ListRow> rows;
    for (int i = 0; i < amounts.size(); ++i)
        rows.push_back(row(QString::number(i), amounts[i], QString::number(i)));
    return rows;
}

QStringList column(const ListModel &model, int column) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts.append(model.cell(r, column));
    return texts;
}

// Hidden keys in list order, as commands read them back.
QStringList keys(const ListModel &model) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts.append(model.hidden(r, 0));
    return texts;
}

constexpr qint64 Million = 1000000;

// A paged list's rows, made from their keys: column 0 the number "R" + key, column 1 one of a
// thousand paying parties (some in lower case), column 2 an amount; hidden value 0 the key.
// It counts what the model reads.
class GeneratedSource : public ListRowSource {
public:
    static QString code(qint64 key) { return QStringLiteral("R%1").arg(key, 7, 10, QChar(u'0')); }
    static QString party(qint64 key) {
        const qint64 n = (key * 7919) % 1000;
        return (n % 3 == 0 ? QStringLiteral("party") : QStringLiteral("PARTY")) + QString::number(n);
    }
    static double amount(qint64 key) { return double((key * 104729) % 100000) / 100; }
    static QString text(qint64 key, int column) {
        switch (column) {
        case 0:
            return code(key);
        case 1:
            return party(key);
        default:
            return QString::number(amount(key));
        }
    }

    std::vector<ListRow> rowsOf(const std::vector<qint64> &keys) override {
        rowsRead += static_cast<qint64>(keys.size());
        ++pagesRead;
        std::vector<ListRow> rows;
        rows.reserve(keys.size());
        for (const qint64 key : keys)
            rows.push_back(
                ListRow{{text(key, 0), text(key, 1), text(key, 2)}, {QString::number(key)}, -1, false});
        return rows;
    }
    void columnOf(int column, const std::vector<qint64> &keys,
                  const std::function<void(size_t, const QString &)> &texts) override {
        ++columnsRead;
        for (size_t i = 0; i < keys.size(); ++i)
            texts(i, text(keys[i], column));
    }
    // With engineOrder set, every row in the order an index would give: texts with A-Z folded
    // to lower case, numbers by value, equal ones by key.
    bool orderedColumnOf(int column, const std::function<void(qint64, const QString &)> &row) override {
        if (!engineOrder)
            return false;
        ++orderedReads;
        std::vector<qint64> keys(Million);
        std::iota(keys.begin(), keys.end(), 1);
        if (column == 2) {
            std::sort(keys.begin(), keys.end(), [](qint64 a, qint64 b) {
                return std::make_pair(amount(a), a) < std::make_pair(amount(b), b);
            });
        } else {
            std::vector<QString> lower(Million + 1);
            for (const qint64 key : keys)
                lower[size_t(key)] = text(key, column).toLower();
            std::sort(keys.begin(), keys.end(), [&](qint64 a, qint64 b) {
                const int c = lower[size_t(a)].compare(lower[size_t(b)]);
                return c < 0 || (c == 0 && a < b);
            });
        }
        for (const qint64 key : keys)
            row(key, text(key, column));
        return true;
    }

    bool engineOrder = false;
    qint64 rowsRead = 0;
    int pagesRead = 0;
    int columnsRead = 0;
    int orderedReads = 0;
};

const ListColumns generatedColumns{TextColumn("单据编号", 120), TextColumn("交款单位", 120),
                                   NumberColumn("总金额", 80)};

// The keys of a million rows, newest first, as the receipt query lists them.
std::vector<qint64> millionKeys() {
    std::vector<qint64> keys(Million);
    for (qint64 i = 0; i < Million; ++i)
        keys[static_cast<size_t>(i)] = Million - i;
    return keys;
}

} // namespace

class ListModelTest : public QObject {
    Q_OBJECT

private slots:
    void cellsHiddenValuesAndRoles();
    void fillingInChunksAndRewritingARow();
    void ticksAreCounted();
    void tickingThroughTheCheckStateRole();
    void sorting_data();
    void sorting();
    void firstClickAndFlip_data();
    void firstClickAndFlip();
    void sortingFollowsChangedAndAppendedRows();
    void textSortFollowsChangedAndAppendedRows();
    void textSortMatchesTheRuleOnManyTexts();
    void sortingKeepsPersistentIndexesAndTicks();
    void rowsArrivingAfterASortTakeTheirPlaces_data();
    void rowsArrivingAfterASortTakeTheirPlaces();
    void pagedListHoldsOnlyWhatIsShown();
    void pagedSortReadsItsColumnOnce_data();
    void pagedSortReadsItsColumnOnce();
    void sortInTheEnginesOrder_data();
    void sortInTheEnginesOrder();
    void pagedTicksFollowTheirRows();
    void pagedRowsArrivingAfterASort_data();
    void pagedRowsArrivingAfterASort();
    void pagedRowsUnderTheModelTester();
};

void ListModelTest::cellsHiddenValuesAndRoles() {
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setImages({QIcon(), QIcon()});
    std::vector<ListRow> rows;
    rows.push_back(ListRow{{"SK0001", "12.5"}, {"SK0001", "7"}, 1, false});
    rows.push_back(ListRow{{"SK0002"}, {"SK0002", "8"}, -1, false});
    model.setRows(std::move(rows));

    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("名称"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             Qt::AlignRight);
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("12.5"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString()); // a missing cell is empty
    QCOMPARE(model.data(model.index(0, 1), ListModel::HiddenRole + 1).toString(), QString("7"));
    QVERIFY(!model.data(model.index(0, 0), ListModel::HiddenRole + 2).isValid());
    QCOMPARE(model.hidden(1, 1), QString("8"));
    QCOMPARE(model.hidden(1, 5), QString());
    QCOMPARE(model.findHidden(1, "8"), 1);
    QCOMPARE(model.findHidden(1, "9"), -1);
    QVERIFY(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    // A row without an image keeps the room of one, blank, so that the first column lines up.
    const QIcon blank = qvariant_cast<QIcon>(model.data(model.index(1, 0), Qt::DecorationRole));
    QVERIFY(!blank.isNull());
    QCOMPARE(blank.pixmap(16).toImage().pixelColor(8, 8).alpha(), 0);
    QVERIFY(!model.data(model.index(1, 1), Qt::DecorationRole).isValid());
    model.setImage(1, 1);
    QVERIFY(qvariant_cast<QIcon>(model.data(model.index(1, 0), Qt::DecorationRole)).cacheKey() !=
            blank.cacheKey());
    // A list without images shows none.
    ListModel plain(ListColumns{TextColumn("名称", 100)});
    plain.setRows({ListRow{{"a"}, {}, -1, false}});
    QVERIFY(!plain.data(plain.index(0, 0), Qt::DecorationRole).isValid());
    // Not checkable: no check boxes, and setting a check state is refused.
    QVERIFY(!model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
    QVERIFY(!model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void ListModelTest::fillingInChunksAndRewritingARow() {
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf({"a", "b"}));
    model.appendRows(rowsOf({"c", "d", "e"}));
    model.appendRow(row("f", "1", "f"));
    model.appendRows({});
    QCOMPARE(keys(model), QStringList({"a", "b", "c", "d", "e", "f"}));

    model.setRow(2, row("C2", "3", "c"));
    QCOMPARE(model.cell(2, 0), QString("C2"));
    model.setRow(99, row("x")); // outside: nothing
    QVERIFY(model.removeRows(1, 2));
    QVERIFY(!model.removeRows(3, 9));
    QCOMPARE(keys(model), QStringList({"a", "d", "e", "f"}));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void ListModelTest::ticksAreCounted() {
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy counts(&model, &ListModel::tickedCountChanged);
    auto rows = rowsOf({"a", "b", "c", "d"});
    rows[1].ticked = true;
    model.setRows(std::move(rows));
    QCOMPARE(model.tickedCount(), 0); // not checkable: ticks are ignored
    QVERIFY(!model.ticked(1));

    model.setCheckable(true);
    rows = rowsOf({"a", "b", "c", "d"});
    rows[1].ticked = true;
    model.setRows(std::move(rows));
    QCOMPARE(model.tickedCount(), 1);
    model.setTicked(3, true);
    model.setTicked(3, true); // already ticked: counted once
    QCOMPARE(model.tickedCount(), 2);
    QCOMPARE(model.tickedRows(), QList<int>({1, 3}));
    model.invertTicks();
    QCOMPARE(model.tickedRows(), QList<int>({0, 2}));
    QCOMPARE(model.tickedCount(), 2);
    model.setAllTicked(true);
    QCOMPARE(model.tickedCount(), 4);
    model.setTicked(1, false);
    QVERIFY(model.removeRows(0, 2)); // one ticked, one not
    QCOMPARE(model.tickedCount(), 2);
    auto more = rowsOf({"e", "f"});
    more[0].ticked = true;
    model.appendRows(std::move(more));
    QCOMPARE(model.tickedCount(), 3);
    model.setRow(2, row("E2")); // a rewritten row keeps its tick
    QVERIFY(model.ticked(2));
    model.setAllTicked(false);
    QCOMPARE(model.tickedCount(), 0);
    QCOMPARE(model.tickedRows(), QList<int>());
    model.setAllTicked(true);
    model.setCheckable(false);
    QCOMPARE(model.tickedCount(), 0);
    QCOMPARE(counts.last().first().toInt(), 0);
}

void ListModelTest::tickingThroughTheCheckStateRole() {
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCheckable(true);
    model.setRows(rowsOf({"a", "b"}));
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.tickedCount(), 1);
    // The whole row changes: its background follows the tick.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), model.index(1, 0));
    QCOMPARE(changed[0][1].toModelIndex(), model.index(1, 1));
    QVERIFY(!model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(1, 0), "x", Qt::DisplayRole));
    QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(model.tickedCount(), 0);
}

void ListModelTest::sorting_data() {
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("case of a-z ignored, equal rows keep their order")
        << 0 << QStringList{"b", "A", "a", "B"} << QStringList{"A", "a", "b", "B"};
    // Upper-case folding puts "_" (after Z) behind letters, as a case-insensitive compare of
    // upper-cased text does.
    QTest::newRow("underscore after letters")
        << 0 << QStringList{"_x", "b", "A"} << QStringList{"A", "b", "_x"};
    QTest::newRow("digits before letters")
        << 0 << QStringList{"x1", "10", "9"} << QStringList{"10", "9", "x1"};
    QTest::newRow("Chinese by code unit")
        << 0 << QStringList{"东方", "北京", "东"} << QStringList{"东", "东方", "北京"};
    QTest::newRow("only Latin letters fold") << 0 << QStringList{"é", "É", "e"} << QStringList{"e", "É", "é"};
    QTest::newRow("empty first") << 0 << QStringList{"a", "", "B"} << QStringList{"", "a", "B"};
    // Texts are sorted a few code units at a time: they must agree to their ends.
    QTest::newRow("texts agreeing beyond their first units")
        << 0 << QStringList{"abcdef", "abc", "abcde", "abcdeF", "ABCD", "ab", "abcdef", "abcdefg"}
        << QStringList{"ab", "abc", "ABCD", "abcde", "abcdef", "abcdeF", "abcdef", "abcdefg"};
    QTest::newRow("the highest code units beyond the first ones")
        << 0 << QStringList{QString("xyz") + QChar(0xFFFF), "xyz𠮷", "xyz", QString("xyz") + QChar(0xE000)}
        << QStringList{"xyz", "xyz𠮷", QString("xyz") + QChar(0xE000), QString("xyz") + QChar(0xFFFF)};
    QTest::newRow("numbers, not text")
        << 1 << QStringList{"10", "9", "-2.5", "100"} << QStringList{"-2.5", "9", "10", "100"};
    QTest::newRow("closer than 0.0001 is equal")
        << 1 << QStringList{"1.00002", "1.00001", "0.5"} << QStringList{"0.5", "1.00002", "1.00001"};
    // In binary the differences come out a hair short of 0.0001; they still count.
    QTest::newRow("0.0001 apart is not")
        << 1 << QStringList{"1.0002", "1.0001"} << QStringList{"1.0001", "1.0002"};
    QTest::newRow("0.0001 apart, large") << 1 << QStringList{"123456.7892", "123456.7891", "0.0001", "0"}
                                         << QStringList{"0", "0.0001", "123456.7891", "123456.7892"};
    QTest::newRow("just under 0.0001 apart is equal")
        << 1 << QStringList{"2.00009", "2"} << QStringList{"2.00009", "2"};
    QTest::newRow("scientific") << 1 << QStringList{"1E15", "2", "1E-6"} << QStringList{"1E-6", "2", "1E15"};
    QTest::newRow("not a number before numbers") << 1 << QStringList{"3", "", "-", "-7", "1.5元", "inf", "１"}
                                                 << QStringList{"", "-", "1.5元", "inf", "１", "-7", "3"};
    QTest::newRow("blanks and plus sign")
        << 1 << QStringList{" 5 ", "+4", "-0"} << QStringList{"-0", "+4", " 5 "};
}

void ListModelTest::sorting() {
    QFETCH(int, sortColumn);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);
    const auto sorted = [&](const QStringList &input, Qt::SortOrder order) {
        ListModel model(twoColumns);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(sortColumn == 0 ? rowsOf(input) : amountsOf(input));
        model.sort(sortColumn, order);
        return column(model, sortColumn);
    };
    QCOMPARE(sorted(texts, Qt::AscendingOrder), ascending);
    // Descending keeps equal rows in their order too: it is the ascending sort of the
    // reversed rows, reversed.
    QStringList reversed = texts;
    std::reverse(reversed.begin(), reversed.end());
    QStringList expected = sorted(reversed, Qt::AscendingOrder);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(sorted(texts, Qt::DescendingOrder), expected);
}

void ListModelTest::firstClickAndFlip_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("afterFirst");
    QTest::addColumn<QStringList>("afterSecond");
    const int textDown = int(ListSortRule::FirstClick::TextDescending);
    const int textUp = int(ListSortRule::FirstClick::TextAscending);
    QTest::newRow("master data, text Z to A")
        << textDown << 0 << QStringList{"c", "b", "a"} << QStringList{"a", "b", "c"};
    QTest::newRow("master data, lowest price first")
        << textDown << 1 << QStringList{"b", "c", "a"} << QStringList{"a", "c", "b"};
    QTest::newRow("receipt query, A before B")
        << textUp << 0 << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
    QTest::newRow("receipt query, largest amount first")
        << textUp << 1 << QStringList{"a", "c", "b"} << QStringList{"b", "c", "a"};
}

void ListModelTest::firstClickAndFlip() {
    QFETCH(int, first);
    QFETCH(int, sortColumn);
    QFETCH(QStringList, afterFirst);
    QFETCH(QStringList, afterSecond);
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::vector<ListRow> rows;
    rows.push_back(row("b", "1", "b"));
    rows.push_back(row("a", "30", "a"));
    rows.push_back(row("c", "4", "c"));
    model.setRows(std::move(rows));
    ListSortRule rule(static_cast<ListSortRule::FirstClick>(first));
    rule.click(model, sortColumn);
    QCOMPARE(rule.column(), sortColumn);
    QCOMPARE(rule.numeric(), sortColumn == 1);
    QCOMPARE(column(model, 0), afterFirst);
    rule.click(model, sortColumn);
    QCOMPARE(column(model, 0), afterSecond);
    // The flag is one per window: a click on the other column goes on from it.
    const bool flippedBefore = rule.flipped();
    rule.click(model, 1 - sortColumn);
    QCOMPARE(rule.flipped(), !flippedBefore);
    rule.click(model, 7); // no such column: nothing
    QCOMPARE(rule.flipped(), !flippedBefore);
}

void ListModelTest::sortingFollowsChangedAndAppendedRows() {
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(amountsOf({"5", "1", "3"}));
    model.sort(1);
    model.sort(0);
    QCOMPARE(column(model, 1), QStringList({"5", "1", "3"}));
    // Keys made by the first sort must follow a rewritten row and rows added afterwards.
    model.setRow(0, row("0", "9", "0"));
    model.appendRows(amountsOf({"2", "0.5"}));
    model.sort(1);
    QCOMPARE(column(model, 1), QStringList({"0.5", "1", "2", "3", "9"}));
    model.removeRows(0, 1);
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(column(model, 1), QStringList({"9", "3", "2", "1"}));
    model.setRows(amountsOf({"7", "6"})); // a new load: new keys
    model.sort(1);
    QCOMPARE(column(model, 1), QStringList({"6", "7"}));
    // Numbers far apart are ranked; a rewritten row that comes within 0.0001 of another makes
    // the two equal to the rule, and equal rows keep their order.
    model.setRows(amountsOf({"2", "3", "1"}));
    model.sort(1);
    QCOMPARE(column(model, 1), QStringList({"1", "2", "3"}));
    model.setRow(1, row("1", "1.00003", "1"));
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(column(model, 1), QStringList({"3", "1", "1.00003"}));
}

// Many texts over a few characters, agreeing in long prefixes and repeating, with and without
// letters that fold: the sort orders them as a stable sort by the rule does, in both senses.
void ListModelTest::textSortMatchesTheRuleOnManyTexts() {
    const QStringList alphabets{QStringLiteral("0123456789"), QStringLiteral("aAb_中𠮷") + QChar(0xFFFF)};
    for (const QString &alphabet : alphabets) {
        QStringList texts;
        quint32 seed = 12345;
        const auto random = [&seed](quint32 n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        };
        for (int i = 0; i < 20000; ++i) {
            QString text = i % 2 ? QStringLiteral("13") : QString(); // a shared prefix for half
            const int length = int(random(12));
            for (int k = 0; k < length; ++k)
                text += alphabet[qsizetype(random(quint32(alphabet.size())))];
            texts.append(text);
        }
        // The rule as a stable sort over the texts.
        const auto ruleSorted = [](const QStringList &input) {
            const auto fold = [](QString text) {
                for (QChar &c : text)
                    if (c >= u'a' && c <= u'z')
                        c = QChar(c.unicode() - (u'a' - u'A'));
                return text;
            };
            QStringList sorted = input;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&](const QString &a, const QString &b) { return fold(a) < fold(b); });
            return sorted;
        };
        ListModel model(twoColumns);
        model.setRows(rowsOf(texts));
        model.sort(0);
        QCOMPARE(column(model, 0), ruleSorted(texts));
        // Descending keeps equal rows in their order: the ascending sort of the reversed rows,
        // reversed.
        QStringList reversed = texts;
        std::reverse(reversed.begin(), reversed.end());
        QStringList descending = ruleSorted(reversed);
        std::reverse(descending.begin(), descending.end());
        model.setRows(rowsOf(texts));
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(column(model, 0), descending);
    }
}

// Text columns sort by the rank of each text among the column's texts: the ranks made by one
// sort must not outlive a rewritten, added or removed row.
void ListModelTest::textSortFollowsChangedAndAppendedRows() {
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf({"m", "c", "x", "c"}));
    model.sort(0);
    QCOMPARE(keys(model), QStringList({"c", "c", "m", "x"}));
    model.setRow(3, row("a", QString(), "a")); // x becomes a
    model.appendRows(rowsOf({"n", "B"}));
    model.sort(0);
    QCOMPARE(column(model, 0), QStringList({"a", "B", "c", "c", "m", "n"}));
    model.removeRows(1, 2);
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(column(model, 0), QStringList({"n", "m", "c", "a"}));
    model.setRows(rowsOf({"q", "p", "q"})); // a new load: new ranks
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(column(model, 0), QStringList({"q", "q", "p"}));
}

void ListModelTest::sortingKeepsPersistentIndexesAndTicks() {
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCheckable(true);
    model.setRows(rowsOf({"c", "a", "b"}));
    model.setTicked(0, true);
    const QPersistentModelIndex selected = model.index(0, 1);
    model.sort(0, Qt::AscendingOrder);
    QCOMPARE(selected.row(), 2);
    QCOMPARE(selected.column(), 1);
    QCOMPARE(model.tickedRows(), QList<int>({2}));
    QCOMPARE(model.hidden(2, 0), QString("c"));
    QCOMPARE(model.tickedCount(), 1);
}

void ListModelTest::rowsArrivingAfterASortTakeTheirPlaces_data() {
    QTest::addColumn<int>("sortColumn"); // -1: no sort
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected"); // the hidden keys, top to bottom
    // Rows k0..k3 come first, k4..k7 later; names and amounts as below.
    QTest::newRow("no sort: at the end")
        << -1 << 0 << QStringList{"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"};
    QTest::newRow("text ascending, equal names in load order")
        << 0 << int(Qt::AscendingOrder) << QStringList{"k5", "k1", "k0", "k4", "k3", "k6", "k2", "k7"};
    QTest::newRow("text descending") << 0 << int(Qt::DescendingOrder)
                                     << QStringList{"k7", "k2", "k6", "k3", "k0", "k4", "k1", "k5"};
    QTest::newRow("numbers ascending")
        << 1 << int(Qt::AscendingOrder) << QStringList{"k7", "k3", "k5", "k0", "k4", "k2", "k6", "k1"};
    QTest::newRow("numbers descending")
        << 1 << int(Qt::DescendingOrder) << QStringList{"k1", "k6", "k2", "k0", "k4", "k5", "k3", "k7"};
}

void ListModelTest::rowsArrivingAfterASortTakeTheirPlaces() {
    QFETCH(int, sortColumn);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    ListModel model(twoColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCheckable(true);
    const auto chunk = [](int first, const QStringList &names, const QStringList &amounts) {
        std::vector<ListRow> rows;
        for (int i = 0; i < names.size(); ++i)
            rows.push_back(row(names[i], amounts[i], "k" + QString::number(first + i)));
        return rows;
    };
    model.setRows(chunk(0, {"m", "b", "x", "p"}, {"5", "40", "7", "1"}));
    model.setTicked(2, true);
    if (sortColumn >= 0)
        model.sort(sortColumn, Qt::SortOrder(order));
    const QPersistentModelIndex x = model.index(model.findHidden(0, "k2"), 1);
    model.appendRowsInOrder(chunk(4, {"M", "a", "q", "z"}, {"5.00001", "3", "9", "-2"}));
    QCOMPARE(keys(model), expected);
    QCOMPARE(model.hidden(x.row(), 0), QString("k2")); // a selection stays on its row
    QCOMPARE(model.tickedRows(), QList<int>{x.row()});
    // A new load forgets the order.
    model.setRows(chunk(0, {"b", "a"}, {"1", "2"}));
    model.appendRowsInOrder(chunk(2, {"0"}, {"0"}));
    QCOMPARE(keys(model), QStringList({"k0", "k1", "k2"}));
}

// A million rows cost their keys, places and ticks; only the pages shown are read and held.
void ListModelTest::pagedListHoldsOnlyWhatIsShown() {
    auto source = std::make_shared<GeneratedSource>();
    ListModel model(generatedColumns);
    model.setCheckable(true);
    model.setKeys(source, millionKeys());
    QCOMPARE(model.rowCount(), int(Million));
    QVERIFY(model.paged());
    QCOMPARE(source->rowsRead, 0);
    const qint64 keysOnly = model.memoryBytes();
    QVERIFY2(keysOnly < 16 * Million, qPrintable(QString::number(keysOnly)));
    QCOMPARE(model.cell(0, 0), QString("R1000000"));
    QCOMPARE(model.cell(999999, 0), QString("R0000001"));
    QCOMPARE(model.data(model.index(500000, 2)).toString(), QString::number(GeneratedSource::amount(500000)));
    QCOMPARE(model.key(500000), 500000);
    QCOMPARE(model.hidden(500000, 0), QString("500000"));
    QCOMPARE(source->rowsRead, 2 * ListModel::PageRows + Million % ListModel::PageRows); // the last is short
    // Scrolling through 20,000 rows reads each page once and holds only the last ones.
    for (int r = 0; r < 20000; ++r)
        QCOMPARE(model.data(model.index(r, 0)).toString(), GeneratedSource::code(Million - r));
    QVERIFY2(source->rowsRead <= 20000 + 2 * ListModel::PageRows + Million % ListModel::PageRows,
             qPrintable(QString::number(source->rowsRead)));
    QCOMPARE(model.heldRows(), ListModel::CachedPages * ListModel::PageRows);
    const qint64 scrolled = model.memoryBytes();
    QVERIFY2(scrolled - keysOnly < 2 * 1024 * 1024, qPrintable(QString::number(scrolled - keysOnly)));
    // The check boxes are no reason to read a row.
    const qint64 before = source->rowsRead;
    QCOMPARE(model.data(model.index(700000, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(source->rowsRead, before);
    // An ordinary list of a tenth of the rows already costs more.
    const std::vector<qint64> all = millionKeys();
    ListModel ordinary(generatedColumns);
    ordinary.setRows(source->rowsOf(std::vector<qint64>(all.begin(), all.begin() + 100000)));
    QVERIFY2(ordinary.memoryBytes() > keysOnly, qPrintable(QString::number(ordinary.memoryBytes())));
}

void ListModelTest::pagedSortReadsItsColumnOnce_data() {
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("engineOrder");
    for (const bool engine : {false, true}) {
        const char *how = engine ? "in the engine's order, " : "";
        QTest::addRow("%stext ascending", how) << 1 << int(Qt::AscendingOrder) << engine;
        QTest::addRow("%stext descending", how) << 1 << int(Qt::DescendingOrder) << engine;
        QTest::addRow("%sdistinct texts descending", how) << 0 << int(Qt::DescendingOrder) << engine;
        QTest::addRow("%snumbers ascending", how) << 2 << int(Qt::AscendingOrder) << engine;
        QTest::addRow("%snumbers descending", how) << 2 << int(Qt::DescendingOrder) << engine;
    }
}

// A million rows sort by the list's rule over the texts of their column, read once (from the
// table, or in the engine's order of the column where it has one); equal rows keep their order
// (newest first), and a sort reads no rows.
void ListModelTest::pagedSortReadsItsColumnOnce() {
    QFETCH(int, sortColumn);
    QFETCH(int, order);
    QFETCH(bool, engineOrder);
    auto source = std::make_shared<GeneratedSource>();
    source->engineOrder = engineOrder;
    ListModel model(generatedColumns);
    model.setKeys(source, millionKeys());
    model.sort(sortColumn, Qt::SortOrder(order));
    model.sort(sortColumn, Qt::SortOrder(1 - order));
    model.sort(sortColumn, Qt::SortOrder(order));
    QCOMPARE(source->columnsRead + source->orderedReads, 1);
    QCOMPARE(source->orderedReads, engineOrder ? 1 : 0);
    QCOMPARE(source->rowsRead, 0);
    const auto less = [sortColumn](qint64 a, qint64 b) {
        if (sortColumn == 2)
            return GeneratedSource::amount(a) < GeneratedSource::amount(b) - 0.00005;
        return GeneratedSource::text(a, sortColumn).toUpper() <
               GeneratedSource::text(b, sortColumn).toUpper();
    };
    for (int r = 1; r < model.rowCount(); ++r) {
        qint64 a = model.key(r - 1);
        qint64 b = model.key(r);
        const bool tie = !less(a, b) && !less(b, a);
        if (order == int(Qt::DescendingOrder))
            std::swap(a, b);
        if (tie ? model.key(r - 1) < model.key(r) : less(b, a))
            QFAIL(qPrintable(QString("row %1 (key %2) before row %3 (key %4)")
                                 .arg(r - 1)
                                 .arg(model.key(r - 1))
                                 .arg(r)
                                 .arg(model.key(r))));
    }
    // The sort keys of a column of few texts share them; a column of distinct texts costs
    // them once each.
    const qint64 bytes = model.memoryBytes();
    QVERIFY2(bytes < (sortColumn == 0 ? 96 : 48) * Million, qPrintable(QString::number(bytes)));
    // Another text column's keys take the place of the first one's; numbers stay.
    model.sort(sortColumn == 0 ? 1 : 0, Qt::AscendingOrder);
    QVERIFY2(model.memoryBytes() < 104 * Million, qPrintable(QString::number(model.memoryBytes())));
    model.sort(1, Qt::AscendingOrder);
    QVERIFY2(model.memoryBytes() < 56 * Million, qPrintable(QString::number(model.memoryBytes())));
}

namespace {

// A few rows of a paged list, whose source gives a column in an engine's order: sorted by the
// engine's comparison of the cells, equal ones by key. The engine may no longer have some rows
// and have rows the list was never given.
class OrderedSource : public ListRowSource {
public:
    using Less = std::function<bool(const QString &, const QString &)>;

    std::vector<ListRow> rowsOf(const std::vector<qint64> &keys) override {
        std::vector<ListRow> found;
        for (const qint64 key : keys)
            found.push_back(ListRow{rows.count(key) ? rows[key] : QStringList(), {}, -1, false});
        return found;
    }
    void columnOf(int column, const std::vector<qint64> &keys,
                  const std::function<void(size_t, const QString &)> &text) override {
        ++columnsRead;
        for (size_t i = 0; i < keys.size(); ++i)
            if (rows.count(keys[i]))
                text(i, rows[keys[i]].value(column));
    }
    bool orderedColumnOf(int column, const std::function<void(qint64, const QString &)> &row) override {
        if (!engineLess)
            return false;
        ++orderedReads;
        std::map<qint64, QStringList> all = rows;
        for (const qint64 key : gone)
            all.erase(key);
        all.insert(added.begin(), added.end());
        std::vector<std::pair<qint64, QString>> cells;
        for (const auto &[key, texts] : all)
            cells.emplace_back(key, texts.value(column));
        std::stable_sort(cells.begin(), cells.end(),
                         [&](const auto &a, const auto &b) { return engineLess(a.second, b.second); });
        for (const auto &[key, text] : cells)
            row(key, text);
        return true;
    }

    std::map<qint64, QStringList> rows;  // what the list was given, by key
    std::vector<qint64> gone;            // keys the engine no longer has
    std::map<qint64, QStringList> added; // rows the engine has beyond them
    Less engineLess;                     // none: no order to give
    int columnsRead = 0;
    int orderedReads = 0;
};

// The file's "collate nocase": A-Z folded to lower case, then the UTF-8 bytes; nulls first.
bool nocaseLess(const QString &a, const QString &b) {
    if (a.isNull() != b.isNull())
        return a.isNull();
    const auto lower = [](QString text) {
        for (QChar &c : text)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return text.toUtf8();
    };
    return lower(a) < lower(b);
}

// The server's citext: every letter folded to lower case, then the bytes; nulls first.
bool citextLess(const QString &a, const QString &b) {
    if (a.isNull() != b.isNull())
        return a.isNull();
    return a.toLower().toUtf8() < b.toLower().toUtf8();
}

// A double column: by value, nulls first.
bool valueLess(const QString &a, const QString &b) {
    if (a.isEmpty() != b.isEmpty())
        return a.isEmpty();
    return a.toDouble() < b.toDouble();
}

} // namespace

void ListModelTest::sortInTheEnginesOrder_data() {
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("cells"); // by key from 1; the list holds them newest first
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QList<qint64>>("gone");
    QTest::addColumn<QStringList>("added");
    const QStringList none;
    QTest::newRow("Chinese, Latin and empty, as the rule orders them")
        << 0 << QStringList{"华兴商贸", "东方", "b", "B", "a", "华兴商贸", "", "10", "9"} << "nocase"
        << QList<qint64>{} << none;
    QTest::newRow("nocase puts _ before letters, the rule after")
        << 0 << QStringList{"_x", "b", "A", "a_", "aB", "`"} << "nocase" << QList<qint64>{} << none;
    QTest::newRow("UTF-8 puts 𠮷 after （, UTF-16 before")
        << 0 << QStringList{"𠮷", "（", "A𠮷", "A（", "A"} << "nocase" << QList<qint64>{} << none;
    QTest::newRow("citext finds Ａ and ａ equal, the rule does not")
        << 0 << QStringList{"ａ", "Ａ", "b", "ａ", "Ａ"} << "citext" << QList<qint64>{} << none;
    QTest::newRow("nulls before empty texts, the rule finds them equal")
        << 0 << QStringList{QString(), "", QString(), "x", ""} << "nocase" << QList<qint64>{} << none;
    QTest::newRow("a row the engine no longer has")
        << 0 << QStringList{"c", "a", "b", "d"} << "nocase" << QList<qint64>{3} << none;
    QTest::newRow("rows added since the list was read")
        << 0 << QStringList{"c", "a", "b"} << "nocase" << QList<qint64>{} << QStringList{"a", "0", "z"};
    QTest::newRow("numbers by value")
        << 1 << QStringList{"10", "9", "-2.5", "", "100", "9"} << "value" << QList<qint64>{} << none;
    QTest::newRow("numbers closer than 0.0001 are equal to the rule")
        << 1 << QStringList{"1.00002", "1.00001", "0.5", "1.00002"} << "value" << QList<qint64>{} << none;
    QTest::newRow("numbers each closer than 0.0001 to the next, not to the last")
        << 1 << QStringList{"1", "1.00006", "1.00012"} << "value" << QList<qint64>{} << none;
    QTest::newRow("no order to give") << 0 << QStringList{"b", "a"} << "" << QList<qint64>{} << none;
}

// Sorted in the engine's order of a column, a list comes out exactly as sorted by the rule over
// the column's texts, in both senses and ties newest first, whatever the engine's collation;
// the texts are read once, by the ordered read.
void ListModelTest::sortInTheEnginesOrder() {
    QFETCH(int, sortColumn);
    QFETCH(QStringList, cells);
    QFETCH(QString, engine);
    QFETCH(QList<qint64>, gone);
    QFETCH(QStringList, added);
    const auto sourceOf = [&](bool ordered) {
        auto source = std::make_shared<OrderedSource>();
        for (int i = 0; i < cells.size(); ++i)
            source->rows[i + 1] = sortColumn == 0 ? QStringList{cells[i], "0"} : QStringList{"x", cells[i]};
        for (int i = 0; i < added.size(); ++i)
            source->added[100 + i] = QStringList{added[i], added[i]};
        source->gone = std::vector<qint64>(gone.begin(), gone.end());
        if (ordered && engine == "nocase")
            source->engineLess = nocaseLess;
        else if (ordered && engine == "citext")
            source->engineLess = citextLess;
        else if (ordered && engine == "value")
            source->engineLess = valueLess;
        return source;
    };
    std::vector<qint64> listKeys;
    for (qint64 key = cells.size(); key >= 1; --key)
        listKeys.push_back(key);
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        // The rule over the texts, as a source without an order is sorted; the engine's rows
        // that are gone read as empty texts there too.
        auto plain = sourceOf(false);
        for (const qint64 key : gone)
            plain->rows.erase(key);
        ListModel expected(twoColumns);
        expected.setKeys(plain, listKeys);
        expected.sort(sortColumn, order);
        auto ordered = sourceOf(true);
        ListModel model(twoColumns);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setKeys(ordered, listKeys);
        model.sort(sortColumn, order);
        model.sort(sortColumn, order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
        model.sort(sortColumn, order);
        QList<qint64> got, want;
        for (int r = 0; r < model.rowCount(); ++r) {
            got.append(model.key(r));
            want.append(expected.key(r));
        }
        QCOMPARE(got, want);
        QCOMPARE(ordered->orderedReads, engine.isEmpty() ? 0 : 1);
        QCOMPARE(ordered->columnsRead, engine.isEmpty() ? 1 : 0);
    }
}

// Ticks belong to the rows through sorts and removals; commands walk them in the order shown,
// and the count stays exact.
void ListModelTest::pagedTicksFollowTheirRows() {
    auto source = std::make_shared<GeneratedSource>();
    ListModel model(generatedColumns);
    model.setCheckable(true);
    QSignalSpy counts(&model, &ListModel::tickedCountChanged);
    model.setKeys(source, millionKeys());
    model.setAllTicked(true);
    QCOMPARE(model.tickedCount(), int(Million));
    model.invertTicks();
    QCOMPARE(model.tickedCount(), 0);
    for (const int row : {0, 10, 999999, 500000})
        model.setTicked(row, true);
    QCOMPARE(model.tickedCount(), 4);
    model.sort(2, Qt::AscendingOrder);
    QList<qint64> ticked;
    double last = -1;
    for (const int row : model.tickedRows()) {
        ticked.append(model.key(row));
        QVERIFY(GeneratedSource::amount(model.key(row)) >= last);
        last = GeneratedSource::amount(model.key(row));
    }
    std::sort(ticked.begin(), ticked.end());
    QCOMPARE(ticked, (QList<qint64>{1, 500000, 999990, 1000000}));
    const int first = model.tickedRows().first();
    QVERIFY(model.removeRows(first, 1));
    QCOMPARE(model.tickedCount(), 3);
    QCOMPARE(model.rowCount(), int(Million) - 1);
    QCOMPARE(counts.last().first().toInt(), 3);
    QCOMPARE(source->rowsRead, 0);
}

// Keys arriving after a sort go to their places, as the rows of an ordinary list do, their
// texts read once for the new rows only.
void ListModelTest::pagedRowsArrivingAfterASort_data() {
    QTest::addColumn<bool>("engineOrder");
    QTest::newRow("texts read from the table") << false;
    QTest::newRow("texts in the engine's order") << true;
}

void ListModelTest::pagedRowsArrivingAfterASort() {
    QFETCH(bool, engineOrder);
    auto source = std::make_shared<GeneratedSource>();
    source->engineOrder = engineOrder;
    ListModel model(generatedColumns);
    std::vector<qint64> keys = millionKeys();
    const std::vector<qint64> later(keys.begin() + 600000, keys.end());
    keys.resize(600000);
    model.setKeys(source, keys);
    model.sort(1, Qt::DescendingOrder);
    model.appendKeys(later);
    QCOMPARE(model.rowCount(), int(Million));
    // The new rows' texts are read on their own.
    QCOMPARE(source->columnsRead, engineOrder ? 1 : 2);
    QCOMPARE(source->orderedReads, engineOrder ? 1 : 0);
    for (int r = 1; r < model.rowCount(); ++r)
        if (GeneratedSource::party(model.key(r - 1)).toUpper() <
            GeneratedSource::party(model.key(r)).toUpper())
            QFAIL(qPrintable(QString("row %1 before row %2").arg(r - 1).arg(r)));
}

// A small paged list under Qt's model tester: reads, a rewritten row, a row read again, removals.
void ListModelTest::pagedRowsUnderTheModelTester() {
    auto source = std::make_shared<GeneratedSource>();
    ListModel model(generatedColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCheckable(true);
    model.setKeys(source, {5, 3, 9, 1});
    model.setTicked(1, true);
    model.sort(0, Qt::AscendingOrder);
    QCOMPARE(model.key(0), 1);
    QCOMPARE(model.cell(1, 0), QString("R0000003"));
    QVERIFY(model.ticked(1));
    model.setRow(1, ListRow{{"R9999999", "x", "1"}, {"3"}, -1, false});
    QCOMPARE(model.cell(1, 0), QString("R9999999"));
    QVERIFY(model.ticked(1));
    model.sort(0, Qt::AscendingOrder);
    QCOMPARE(model.key(3), 3);
    model.refreshRow(3);
    QCOMPARE(model.cell(3, 0), QString("R0000003"));
    model.removeRows(0, 2);
    QCOMPARE(model.rowCount(), 2);
    model.setRows({row("a")});
    QVERIFY(!model.paged());
    QCOMPARE(model.key(0), 0);
}

QTEST_MAIN(ListModelTest)
#include "ListModelTest.moc"
