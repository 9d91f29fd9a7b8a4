/*
 * Checks that a file is a usable database of this program, from the cheapest test to the dearest:
 * the file's presence, type and length, then opening it with the password, then the table names
 * read from sqlite_master, and last, unless only the schema is asked for, the engine's quick or
 * full check. firstColumn is the one way rows are read here. DatabaseOpens is the quiet form that
 * only answers whether the file opens.
 */
#include "data/DatabaseCheck.h"

#include "data/DbConnection.h"
#include "data/DbError.h"

#include <QFileInfo>
#include <QSet>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {
// The first rows of a statement's first column.
QStringList firstColumn(sqlite3 *db, const char *sql, int limit) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(sql));
    QStringList values;
    int rc;
    // The step runs before the size test, so once limit rows are held the loop stops with rc still
    // SQLITE_ROW, which the test below accepts: limit 5 and seven rows give five values and no
    // error.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && values.size() < limit)
        values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    // A step that fails midway, such as on a damaged page, is reported as corruption with the
    // engine's text for the code.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DbError(QStringLiteral("数据库文件已损坏（%1）。").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    return values;
}
} // namespace

// Built once on first use; all lower case, to match the lower(name) that CheckDatabaseFile reads.
const QStringList &ProgramTables() {
    static const QStringList tables = {
        QStringLiteral("aa_goods"),      QStringLiteral("aa_company"),  QStringLiteral("aa_staff"),
        QStringLiteral("aa_unit"),       QStringLiteral("aa_remark"),   QStringLiteral("ss_sale"),
        QStringLiteral("ss_saledetail"), QStringLiteral("xt_tablekey"), QStringLiteral("xt_log"),
        QStringLiteral("pr_printcfg"),   QStringLiteral("xt_userinfo"), QStringLiteral("xt_userloginpwd"),
    };
    return tables;
}

void CheckDatabaseFile(const QString &path, const QString &password, CheckDepth depth) {
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(QStringLiteral("文件不存在。"));
    if (!info.isFile())
        throw DbError(QStringLiteral("这不是一个文件。"));
    if (info.size() == 0)
        throw DbError(QStringLiteral("文件是空的。"));
    // A database is made of whole 4 KB pages; anything else was cut off or is something else.
    if (info.size() % 4096 != 0)
        throw DbError(QStringLiteral("文件不完整（长度不是整页），或者它不是本系统的数据库。"));

    DbConnection connection;
    try {
        // Any failure to open becomes one message that covers both a foreign file and a wrong
        // password.
        connection.openFile(path, password);
    } catch (const DbError &) {
        throw DbError(QStringLiteral("该文件不是本系统的数据库，或者它的密码与本系统的不同。"));
    }
    sqlite3 *db = connection.handle();

    QSet<QString> present;
    // Names are lowered so that a table created as AA_GOODS still counts.
    for (const QString &name :
         firstColumn(db, "select lower(name) from sqlite_master where type='table'", 1000))
        present.insert(name);
    QStringList missing;
    // Every absent table is collected, so the message names them all at once.
    for (const QString &table : ProgramTables())
        if (!present.contains(table))
            missing.append(table);
    if (!missing.isEmpty())
        throw DbError(
            QStringLiteral("该数据库缺少本系统的数据表：%1。").arg(missing.join(QStringLiteral("、"))));

    if (depth == CheckDepth::Schema) {
        connection.close();
        return;
    }
    // At most five problems come back; a sound file gives the single row ok, so any other list is
    // reported joined.
    const char *check = depth == CheckDepth::Full ? "PRAGMA integrity_check(5)" : "PRAGMA quick_check(5)";
    const QStringList result = firstColumn(db, check, 5);
    if (result != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("数据库文件已损坏（%1）。").arg(result.join(QStringLiteral("；"))));
    connection.close();
}

bool DatabaseOpens(const QString &path, const QString &password) {
    try {
        // A missing file also has size 0, so it gives false without an open being tried.
        if (QFileInfo(path).size() == 0)
            return false;
        DbConnection connection;
        connection.openFile(path, password);
        return true;
    } catch (const DbError &) {
        return false;
    }
}
