/*
 * Imports the rows of a sheet into aa_goods, adding to aa_unit each unit name not yet there;
 * runAll calls step until every row is handled. A step is one transaction over at most BatchRows
 * rows, cut short once its time budget is spent, and readHeldCodes, checkRow and writeRow share
 * ShareDM1's connection and query objects. Success lines wait in m_pending and row errors wait in
 * m_stepErrors until the step ends. A write refused halfway rolls the step back and runs it once
 * more in guarded mode, with a savepoint per row and a NextKey call per key. When the database
 * drops the transaction, settlePending sorts the waiting rows by whether their key is in aa_goods.
 */
#include "import/GoodsImport.h"

#include "data/BillNumbering.h"
#include "data/DbError.h"
#include "data/DbFailureReason.h"
#include "data/DbSavepoint.h"
#include "data/NumberText.h"
#include "data/Sharedm2.h"
#include "data/SpellCode.h"
#include "data/StatementRoutines.h"

#include <QElapsedTimer>
#include <cmath>
#include <optional>

namespace {
// Blanks and control characters at both ends go; all other characters stay.
QString trimBlanks(const QString &text) {
    // Only code units up to U+0020 count as blanks: "\t A1 \r" gives "A1", while a full-width
    // space (U+3000) stays.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

// A price cell as a number; a text that is no number gives 0.
double priceOf(const QString &text) {
    // "12.5" gives 12.5 and "abc" gives 0; a value that parses but is not finite gives 0 as well.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// The widths of the text columns the import writes: a longer text does not fit, and the row
// fails as the insert of an over-long value does.
void checkWidth(const QString &text, int width, const char *column) {
    // Width counts UTF-16 code units, so a 51-character code against tablecode's 50 throws.
    // checkRow calls this before tryStep marks the row written, so the throw fails only this row
    // and never restarts the step.
    if (text.size() > width)
        throw DbError(QStringLiteral("字段 %1 的值太长（%2 个字符，最多 %3 个）。")
                          .arg(QString::fromLatin1(column))
                          .arg(text.size())
                          .arg(width));
}

// A text as a column declared "collate nocase" compares it: ASCII letters folded, nothing
// else.
QString FoldedAsColumn(const QString &text) {
    // Only A to Z are folded, so "AB-1" and "ab-1" become one key while accented letters stay
    // apart. This keeps m_heldCodes and m_units agreeing with the database on what counts as a
    // duplicate.
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

const QString CodeField = QStringLiteral("*编号");
const QString NameField = QStringLiteral("*名称");
const QString ModelField = QStringLiteral("规格型号");
const QString UnitField = QStringLiteral("单位");
const QString PriceField = QStringLiteral("单价");
const QString BarcodeField = QStringLiteral("条码");
const QString CategoryField = QStringLiteral("商品类别");
} // namespace

// Keeps the sheet column index of each matched field. A field with no column chosen, or with a
// column the sheet lacks, is left out, and readRow then leaves it at its default.
GoodsImport::GoodsImport(const SheetTable &sheet, const FieldMap &map)
    : m_sheet(sheet) {
    for (const auto &[field, column] : map) {
        if (column.isEmpty())
            continue;
        const qsizetype index = sheet.columns.indexOf(column);
        if (index >= 0)
            m_columns.append({field, index});
    }
}

GoodsImport::Values GoodsImport::readRow(qsizetype row) const {
    Values v;
    for (const auto &[field, column] : m_columns) {
        const QString text = trimBlanks(m_sheet.cell(row, column));
        if (field == CodeField)
            v.code = text;
        else if (field == NameField)
            v.name = text;
        else if (field == ModelField)
            v.model = text;
        else if (field == UnitField)
            v.unit = text;
        else if (field == PriceField)
            v.price = priceOf(text);
        else if (field == BarcodeField)
            v.barcode = text;
        else if (field == CategoryField)
            v.category = text;
    }
    return v;
}

// Fills m_heldCodes inside the step's transaction with one in-list query over the rows this step
// can reach. Empty codes are skipped, because a code is generated for them later. With no codes at
// all, no query is run.
void GoodsImport::readHeldCodes() {
    m_heldCodes.clear();
    QString list;
    const qsizetype end = qMin(m_next + BatchRows, rowCount());
    for (qsizetype row = m_next; row < end; ++row) {
        const QString code = readRow(row).code;
        if (code.isEmpty())
            continue;
        if (!list.isEmpty())
            list += u',';
        list += u'\'' + QuoteSql(code) + u'\'';
    }
    if (list.isEmpty())
        return;
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(QStringLiteral("select tablecode from aa_goods where tablecode in (") + list + u')');
    for (; !query.eof(); query.next())
        m_heldCodes.insert(FoldedAsColumn(query.asText("tablecode")));
    query.close();
}

// Returns a failure line for a code that is already held; any other failure throws. Category names
// resolve through m_categories, which also caches misses as 0, so an unknown category is written
// as 0 and queried only once for this object.
QString GoodsImport::checkRow(qsizetype row, Checked *checked) {
    Values &v = checked->values;
    v = readRow(row);
    if (!v.code.isEmpty() && m_heldCodes.contains(FoldedAsColumn(v.code)))
        return QStringLiteral("导入失败！行(") + QString::number(sheetRowNumber(row)) +
               QStringLiteral(")商品编号重复！");
    DbQuery &query = ShareDM1->ShareQuery1;
    qint64 category = 0;
    if (!v.category.isEmpty()) {
        const auto known = m_categories.constFind(v.category);
        if (known != m_categories.cend()) {
            category = *known;
        } else {
            query.open(QStringLiteral("select goodstypeid from aa_goodstype where name='") +
                       QuoteSql(v.category) + u'\'');
            if (!query.eof())
                category = query.asInteger("goodstypeid");
            query.close();
            m_categories.insert(v.category, category);
        }
    }
    v.category = QString::number(category);
    if (v.code.isEmpty())
        v.code = MakeBillCode(Numbering::Goods);
    checked->spell = GetSpellCode(v.name);
    checkWidth(v.code, 50, "tablecode");
    checkWidth(v.name, 100, "name");
    checkWidth(checked->spell, 100, "namecode");
    checkWidth(v.model, 100, "goodsmodal");
    checkWidth(v.unit, 50, "unit_name");
    checkWidth(v.barcode, 50, "barcode");
    checked->newUnit = false;
    // The answer is cached by the folded name, so a unit shared by many rows is queried once.
    // tryStep marks the unit held after writing it, so only the first of those rows inserts it.
    if (!v.unit.isEmpty()) {
        const QString unit = FoldedAsColumn(v.unit);
        auto held = m_units.constFind(unit);
        if (held == m_units.cend()) {
            query.open(QStringLiteral("select count(unitid) as iCnt from aa_unit where name='") +
                       QuoteSql(v.unit) + u'\'');
            held = m_units.insert(unit, query.asInteger("iCnt") != 0);
            query.close();
        }
        checked->newUnit = !*held;
    }
    return {};
}

// v.category already holds numeric text and goes in bare. The key goes last, as goodsid.
void GoodsImport::writeRow(const Checked &checked, int key, int unitKey) {
    const Values &v = checked.values;
    DbQuery &update = ShareDM1->ShareUpdate1;
    update.execSql(
        QStringLiteral("insert into aa_goods(") +
        QStringLiteral("tablecode,name,namecode,goodstypeid,goodsmodal,unit_name,price,barcode,goodsid") +
        QStringLiteral(")values(") + u'\'' + QuoteSql(v.code) + QStringLiteral("','") + QuoteSql(v.name) +
        QStringLiteral("','") + QuoteSql(checked.spell) + QStringLiteral("',") + v.category + u',' + u'\'' +
        QuoteSql(v.model) + QStringLiteral("','") + QuoteSql(v.unit) + QStringLiteral("',") +
        GeneralNumberText(v.price) + QStringLiteral(",'") + QuoteSql(v.barcode) + QStringLiteral("',") +
        QString::number(key) + u')');
    if (!checked.newUnit)
        return;
    update.execSql(QStringLiteral("insert into aa_unit(name,namecode,unitid)values('") + QuoteSql(v.unit) +
                   QStringLiteral("','") + QuoteSql(GetSpellCode(v.unit)) + QStringLiteral("',") +
                   QString::number(unitKey) + u')');
}

// In guarded mode every key comes from NextKey. Otherwise only a table's first key does, and the
// rest count on in memory: if NextKey gives 101, the next two rows get 102 and 103, and
// storeStepKeys writes 103 back before the commit.
int GoodsImport::stepKey(const QString &table) {
    if (m_guarded)
        return NextKey(table);
    auto taken = m_stepKeys.find(table);
    if (taken == m_stepKeys.end()) {
        const int key = NextKey(table);
        m_stepKeys.insert(table, {key, key});
        return key;
    }
    return ++taken->last;
}

// Runs after the step's last key, as NextKey requires. When first equals last, the counter is left
// where NextKey put it.
void GoodsImport::storeStepKeys() {
    for (auto taken = m_stepKeys.cbegin(); taken != m_stepKeys.cend(); ++taken) {
        if (taken->last != taken->first)
            ShareDM1->ShareUpdate1.execSql(QStringLiteral("update xt_tablekey set maxkey=") +
                                           QString::number(taken->last) +
                                           QStringLiteral(" where tablename='") + taken.key() + u'\'');
    }
    m_stepKeys.clear();
}

QString GoodsImport::failedLine(qsizetype row, const QString &reason) {
    QString line =
        QStringLiteral("导入失败！行【") + QString::number(sheetRowNumber(row)) + QStringLiteral("】");
    if (!reason.isEmpty())
        line += QStringLiteral("原因：") + reason;
    return line;
}

// Each waiting row is looked up by its key after the transaction is gone. A row found in aa_goods
// keeps its success line, any other row gets a failure line, and a failed lookup gives an
// unconfirmed failure. The sorting works because a failure line can never equal a success line.
void GoodsImport::settlePending(const QString &reason) {
    DbQuery &query = ShareDM1->ShareQuery1;
    for (qsizetype i = 0; i < m_pendingRows.size(); ++i) {
        const qsizetype row = m_pendingRows.at(i);
        QString line = failedLine(row, reason);
        try {
            query.open(QStringLiteral("select count(goodsid) as iCnt from aa_goods where goodsid=") +
                       QString::number(m_pendingKeys.at(i)));
            if (query.asInteger("iCnt") > 0)
                line = m_pending.at(i);
            query.close();
        } catch (const std::exception &failure) {
            query.close();
            line = failedLine(row, QStringLiteral("无法确认这一行是否已导入：") + FailureReason(failure));
        }
        (line == m_pending.at(i) ? m_success : m_errors).append(line);
    }
    m_pending.clear();
    m_pendingRows.clear();
    m_pendingKeys.clear();
}

// The retry starts again from the step's first row with fresh caches. Clearing m_stepErrors keeps
// rows from being listed twice, and the retry's readHeldCodes reloads m_heldCodes.
void GoodsImport::restartGuarded(qsizetype stepStart) {
    ShareDM1->ShareConn.rollbackTrans();
    m_next = stepStart;
    m_pending.clear();
    m_pendingRows.clear();
    m_pendingKeys.clear();
    m_stepErrors.clear();
    m_stepKeys.clear();
    m_units.clear(); // the units written in the step are gone
    m_guarded = true;
}

// There are at most two tries. A guarded try never returns false, because it skips the
// halfway-write return and its storeStepKeys has no keys to store. The clock is not restarted for
// the retry, and since the budget is checked only after a row, each try still handles at least one
// row.
void GoodsImport::step(int budgetMs) {
    if (atEnd())
        return;
    QElapsedTimer clock;
    clock.start();
    const qsizetype stepStart = m_next;
    m_guarded = false;
    while (!tryStep(clock, budgetMs))
        restartGuarded(stepStart);
}

bool GoodsImport::tryStep(const QElapsedTimer &clock, int budgetMs) {
    DbConnection &conn = ShareDM1->ShareConn;
    try {
        conn.beginTrans();
        readHeldCodes();
    } catch (const std::exception &failure) {
        // No transaction can be had (a locked or read-only file): every row of the step fails.
        conn.rollbackTrans();
        const QString reason = FailureReason(failure);
        const qsizetype end = qMin(m_next + BatchRows, rowCount());
        for (; m_next < end; ++m_next)
            m_errors.append(failedLine(m_next, reason));
        return true;
    }
    for (int done = 0; done < BatchRows && !atEnd(); ++done) {
        const qsizetype row = m_next++;
        Checked checked;
        QString error;
        bool written = false;
        int key = 0;
        try {
            error = checkRow(row, &checked);
            if (error.isEmpty()) {
                std::optional<DbSavepoint> savepoint;
                if (m_guarded)
                    savepoint.emplace(conn, QStringLiteral("goodsrow"));
                // Set before the key is taken, so a throw from NextKey or from the insert counts
                // as a halfway write.
                written = true;
                key = stepKey(QStringLiteral("aa_goods"));
                const int unitKey = checked.newUnit ? stepKey(QStringLiteral("aa_unit")) : 0;
                writeRow(checked, key, unitKey);
                if (savepoint)
                    savepoint->release();
                // A later row of the same step, say "a1" after "A1", then fails as a duplicate.
                m_heldCodes.insert(FoldedAsColumn(checked.values.code));
                if (checked.newUnit)
                    m_units.insert(FoldedAsColumn(checked.values.unit), true);
            }
        } catch (const std::exception &failure) {
            // A throw can leave ShareQuery1 open; closing it lets the next row open it again.
            ShareDM1->ShareQuery1.close();
            if (written && !m_guarded && conn.inTransaction())
                return false; // refused halfway although checked: cannot be undone alone here
            error = failedLine(row, FailureReason(failure));
        }
        if (error.isEmpty()) {
            m_pending.append(QStringLiteral("导入成功！行(") + QString::number(sheetRowNumber(row)) + u')');
            m_pendingRows.append(row);
            m_pendingKeys.append(key);
        }
        if (!conn.inTransaction()) {
            // The engine gave up the whole transaction (a full disk, an I/O error): the rows
            // of the step are listed by what the database kept of them.
            conn.rollbackTrans();
            m_units.clear();
            m_stepKeys.clear();
            m_errors += m_stepErrors;
            m_stepErrors.clear();
            settlePending(
                QStringLiteral("第%1行出错后，数据库撤销了同一批导入的全部修改。").arg(sheetRowNumber(row)));
            if (!error.isEmpty())
                m_errors.append(error);
            return true;
        }
        if (!error.isEmpty())
            m_stepErrors.append(error);
        if (clock.elapsed() >= budgetMs)
            break;
    }
    // A failure while the transaction still stands means the step is redone in guarded mode; if
    // the transaction is gone, the code falls through to the commit.
    try {
        storeStepKeys();
    } catch (const std::exception &) {
        if (conn.inTransaction())
            return false;
    }
    m_errors += m_stepErrors;
    m_stepErrors.clear();
    try {
        conn.commitTrans();
        m_success += m_pending;
        m_pending.clear();
        m_pendingRows.clear();
        m_pendingKeys.clear();
    } catch (const std::exception &failure) {
        // A failed commit may take newly written units with it, so the unit cache is rebuilt from
        // the database.
        m_units.clear();
        settlePending(FailureReason(failure));
    }
    return true;
}

void GoodsImport::runAll() {
    while (!atEnd())
        step(1000);
}
