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

namespace {
// Blanks and control characters at both ends go; all other characters stay.
QString trimBlanks(const QString &text) {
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
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// The widths of the text columns the import writes: a longer text does not fit, and the row
// fails as the insert of an over-long value does.
void checkWidth(const QString &text, int width, const char *column) {
    if (text.size() > width)
        throw DbError(QStringLiteral("字段 %1 的值太长（%2 个字符，最多 %3 个）。")
                          .arg(QString::fromLatin1(column))
                          .arg(text.size())
                          .arg(width));
}

const QString CodeField = QStringLiteral("*编号");
const QString NameField = QStringLiteral("*名称");
const QString ModelField = QStringLiteral("规格型号");
const QString UnitField = QStringLiteral("单位");
const QString PriceField = QStringLiteral("单价");
const QString BarcodeField = QStringLiteral("条码");
const QString CategoryField = QStringLiteral("商品类别");
} // namespace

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

int GoodsImport::insertRow(Values &v) {
    DbQuery &query = ShareDM1->ShareQuery1;
    DbQuery &update = ShareDM1->ShareUpdate1;
    if (v.code.isEmpty())
        v.code = MakeBillCode(1);
    const QString spell = GetSpellCode(v.name);
    checkWidth(v.code, 50, "tablecode");
    checkWidth(v.name, 100, "name");
    checkWidth(spell, 100, "namecode");
    checkWidth(v.model, 100, "goodsmodal");
    checkWidth(v.unit, 50, "unit_name");
    checkWidth(v.barcode, 50, "barcode");
    const int key = NextKey(QStringLiteral("aa_goods"));
    update.execSql(
        QStringLiteral("insert into aa_goods(") +
        QStringLiteral("tablecode,name,namecode,goodstypeid,goodsmodal,unit_name,price,barcode,goodsid") +
        QStringLiteral(")values(") + u'\'' + QuoteSql(v.code) + QStringLiteral("','") + QuoteSql(v.name) +
        QStringLiteral("','") + QuoteSql(spell) + QStringLiteral("',") + v.category + u',' + u'\'' +
        QuoteSql(v.model) + QStringLiteral("','") + QuoteSql(v.unit) + QStringLiteral("',") +
        GeneralNumberText(v.price) + QStringLiteral(",'") + QuoteSql(v.barcode) + QStringLiteral("',") +
        QString::number(key) + u')');
    if (v.unit.isEmpty())
        return key;
    query.open(QStringLiteral("select count(unitid) as iCnt from aa_unit where name='") + QuoteSql(v.unit) +
               u'\'');
    if (query.asInteger("iCnt") != 0)
        return key;
    const int unitKey = NextKey(QStringLiteral("aa_unit"));
    update.execSql(QStringLiteral("insert into aa_unit(name,namecode,unitid)values('") + QuoteSql(v.unit) +
                   QStringLiteral("','") + QuoteSql(GetSpellCode(v.unit)) + QStringLiteral("',") +
                   QString::number(unitKey) + u')');
    return key;
}

QString GoodsImport::failedLine(qsizetype row, const QString &reason) {
    QString line =
        QStringLiteral("导入失败！行【") + QString::number(sheetRowNumber(row)) + QStringLiteral("】");
    if (!reason.isEmpty())
        line += QStringLiteral("原因：") + reason;
    return line;
}

QString GoodsImport::importRow(qsizetype row, int *key) {
    const QString number = QString::number(sheetRowNumber(row));
    DbConnection &conn = ShareDM1->ShareConn;
    DbQuery &query = ShareDM1->ShareQuery1;
    QString error;
    try {
        Values v = readRow(row);
        if (!v.code.isEmpty()) {
            query.open(QStringLiteral("select count(goodsid) as iCnt from aa_goods where tablecode='") +
                       QuoteSql(v.code) + u'\'');
            if (query.asInteger("iCnt") >= 1)
                error = QStringLiteral("导入失败！行(") + number + QStringLiteral(")商品编号重复！");
        }
        qint64 category = 0;
        if (!v.category.isEmpty()) {
            query.open(QStringLiteral("select goodstypeid from aa_goodstype where name='") +
                       QuoteSql(v.category) + u'\'');
            if (!query.eof())
                category = query.asInteger("goodstypeid");
        }
        query.close();
        v.category = QString::number(category);
        if (!error.isEmpty())
            return error;
        DbSavepoint savepoint(conn, QStringLiteral("goodsrow"));
        *key = insertRow(v);
        savepoint.release();
    } catch (const std::exception &failure) {
        query.close();
        if (error.isEmpty())
            error = failedLine(row, FailureReason(failure));
    }
    return error;
}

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

void GoodsImport::step(int budgetMs) {
    if (atEnd())
        return;
    DbConnection &conn = ShareDM1->ShareConn;
    QElapsedTimer clock;
    clock.start();
    try {
        conn.beginTrans();
    } catch (const std::exception &failure) {
        // No transaction can be had (a locked or read-only file): every row of the step fails.
        const QString reason = FailureReason(failure);
        const qsizetype end = qMin(m_next + BatchRows, rowCount());
        for (; m_next < end; ++m_next)
            m_errors.append(failedLine(m_next, reason));
        return;
    }
    for (int done = 0; done < BatchRows && !atEnd(); ++done) {
        const qsizetype row = m_next++;
        int key = 0;
        const QString error = importRow(row, &key);
        if (error.isEmpty()) {
            m_pending.append(QStringLiteral("导入成功！行(") + QString::number(sheetRowNumber(row)) + u')');
            m_pendingRows.append(row);
            m_pendingKeys.append(key);
        }
        if (!conn.inTransaction()) {
            // The engine gave up the whole transaction (a full disk, an I/O error): the rows
            // of the step are listed by what the database kept of them.
            conn.rollbackTrans();
            settlePending(
                QStringLiteral("第%1行出错后，数据库撤销了同一批导入的全部修改。").arg(sheetRowNumber(row)));
            if (!error.isEmpty())
                m_errors.append(error);
            return;
        }
        if (!error.isEmpty())
            m_errors.append(error);
        if (clock.elapsed() >= budgetMs)
            break;
    }
    try {
        conn.commitTrans();
        m_success += m_pending;
        m_pending.clear();
        m_pendingRows.clear();
    } catch (const std::exception &failure) {
        settlePending(FailureReason(failure));
    }
}

void GoodsImport::runAll() {
    while (!atEnd())
        step(1000);
}
