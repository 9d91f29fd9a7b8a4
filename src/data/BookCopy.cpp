/*
 * Copies a local book file into an empty server database and proves the copy before keeping it.
 * CopyBookToServer checks that the server side is empty, then opens one server transaction and
 * runs in order: the server functions, each file table's own create statement, the file's indexes,
 * the rows in batches, and the server counters. It then compares row counts and amount sums on
 * both sides and commits only if all match. Any throw before the commit leaves the transaction
 * uncommitted, so the server database stays empty. The file connection is only read.
 */
#include "data/BookCopy.h"

#include "data/DatabaseFile.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/DbTransaction.h"
#include "data/JetDialect.h"
#include "data/StatementRoutines.h"

#include <QHash>
#include <QList>

#include <cmath>

namespace {

// A table of the file: its name, the statement that created it, and its row count, which feeds the
// progress total.
struct FileTable {
    QString name;
    QString createSql;
    qint64 rows = 0;
};

// Tables of the file with the statements that made them, in name order; the engine's own
// tables are left out.
QList<FileTable> fileTables(DbConnection &file) {
    QList<FileTable> tables;
    DbQuery query(file);
    // The escape character makes the underscore literal, so only names starting with "sqlite_" are
    // skipped, not names like "sqliteX".
    query.open(QStringLiteral("select name, sql from sqlite_master where type='table' and "
                              "name not like 'sqlite!_%' escape '!' order by name"));
    while (!query.eof()) {
        tables.append({query.asText("name"), query.asText("sql"), 0});
        query.next();
    }
    query.close();
    // Rows are counted in a second pass because the name list query is closed first and the query
    // object is then reused.
    for (FileTable &table : tables) {
        query.open(QStringLiteral("select count(*) as n from ") + table.name);
        table.rows = query.asInteger("n");
        query.close();
    }
    return tables;
}

// The file's own indexes (those the engine makes for a key have no statement).
QStringList fileIndexes(DbConnection &file) {
    QStringList statements;
    DbQuery query(file);
    query.open(QStringLiteral("select sql from sqlite_master where type='index' and sql is not null "
                              "order by name"));
    for (; !query.eof(); query.next())
        statements.append(query.asText("sql"));
    return statements;
}

// How a column of the server's table takes a value.
enum class ColumnKind { Integer, Amount, Text };

// Maps each lower-cased column name of the server table to how its values must be sent;
// lower-casing lets file names of any case find their server column.
QHash<QString, ColumnKind> serverColumnKinds(DbConnection &server, const QString &table) {
    QHash<QString, ColumnKind> kinds;
    DbQuery query(server);
    query.open(QStringLiteral("select column_name, data_type from information_schema.columns where "
                              "table_schema=current_schema() and table_name='%1'")
                   .arg(QuoteSql(table)));
    for (; !query.eof(); query.next()) {
        const QString type = query.asText("data_type");
        // Floating and numeric types take amounts, the integer types take integers, and anything
        // else, such as text or dates, is sent as text.
        kinds.insert(query.asText("column_name").toLower(),
                     type == u"double precision" || type == u"real" || type == u"numeric" ? ColumnKind::Amount
                     : type == u"integer" || type == u"bigint" || type == u"smallint" ? ColumnKind::Integer
                                                                                      : ColumnKind::Text);
    }
    return kinds;
}

// A value of the current row as the server reads it for a column of that kind.
std::optional<QString> serverValue(const DbQuery &query, int column, ColumnKind kind) {
    if (query.isNull(query.fieldName(column)))
        return std::nullopt;
    switch (kind) {
    case ColumnKind::Integer:
        return QString::number(query.integerAt(column));
    case ColumnKind::Amount:
        // Seventeen significant digits give a double back exactly on the server, so the sums
        // compared later match, for example 0.1 stays 0.1 rather than a rounded neighbour.
        return QString::number(query.doubleAt(column), 'g', 17);
    case ColumnKind::Text:
        break;
    }
    return query.textAt(column);
}

// The rows go over in batches, each one COPY command: a round trip per batch, not per row.
constexpr qsizetype CopyBatch = 1000;

// done runs on across tables, so progress reports rows copied over the whole book, not within this
// table.
void copyRows(DbConnection &file, DbConnection &server, const FileTable &table, qint64 &done, qint64 total,
              const std::function<void(qint64, qint64)> &progress) {
    DbQuery rows(file);
    rows.open(QStringLiteral("select * from ") + table.name);
    const QHash<QString, ColumnKind> kinds = serverColumnKinds(server, table.name);
    QStringList names;
    QList<ColumnKind> columnKinds;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        names.append(rows.fieldName(i));
        // A column the server does not list falls back to Text, sending the file's value as
        // written.
        columnKinds.append(kinds.value(rows.fieldName(i).toLower(), ColumnKind::Text));
    }
    QList<DbBulkRow> batch;
    batch.reserve(CopyBatch);
    const auto send = [&] {
        server.copyRows(table.name, names, batch);
        done += batch.size();
        batch.clear();
        if (progress)
            progress(done, total);
    };
    for (; !rows.eof(); rows.next()) {
        DbBulkRow values;
        values.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            values.append(serverValue(rows, i, columnKinds[i]));
        batch.append(std::move(values));
        // With 2500 rows the batches hold 1000, 1000 and 500 rows; progress is reported after
        // each, and the last partial batch goes out after the loop.
        if (batch.size() == CopyBatch)
            send();
    }
    if (!batch.isEmpty())
        send();
}

// The counters of the columns the server numbers itself go on after the highest value copied.
void advanceServerCounters(DbConnection &server) {
    DbQuery query(server);
    query.open(QStringLiteral("select table_name, column_name from information_schema.columns where "
                              "table_schema=current_schema() and column_default like 'nextval%'"));
    QList<std::pair<QString, QString>> counted;
    for (; !query.eof(); query.next())
        counted.append({query.asText("table_name"), query.asText("column_name")});
    query.close();
    // setval with false makes the next nextval return exactly the given value: a largest copied id
    // of 41 gives 42, and an empty table gives 1 through the coalesce.
    for (const auto &[table, column] : counted)
        server.executeNative(QStringLiteral("select setval(pg_get_serial_sequence('%1','%2'), "
                                            "coalesce((select max(%2) from %1),0)+1, false)")
                                 .arg(QuoteSql(table), QuoteSql(column)));
}

// The amount columns of every table: those the server keeps as doubles.
QList<std::pair<QString, QString>> amountColumns(DbConnection &server) {
    QList<std::pair<QString, QString>> columns;
    DbQuery query(server);
    query.open(QStringLiteral("select table_name, column_name from information_schema.columns where "
                              "table_schema=current_schema() and data_type='double precision' "
                              "order by table_name, ordinal_position"));
    for (; !query.eof(); query.next())
        columns.append({query.asText("table_name"), query.asText("column_name")});
    return columns;
}

// Row count of one table on either connection, used for the check after copying and for the
// receipt count.
qint64 countRows(DbConnection &connection, const QString &table) {
    DbQuery query(connection);
    query.open(QStringLiteral("select count(*) as n from ") + table);
    return query.asInteger("n");
}

// A null sum, which an empty table or an all-null column gives, counts as zero, so an empty column
// matches on both sides.
double columnSum(DbConnection &connection, const QString &table, const QString &column) {
    DbQuery query(connection);
    query.open(QStringLiteral("select sum(%1) as s from %2").arg(column, table));
    return query.isNull("s") ? 0.0 : query.asDouble("s");
}

} // namespace

BookCopyResult CopyBookToServer(DbConnection &file, DbConnection &server,
                                const std::function<void(qint64, qint64)> &progress) {
    // Only the direction from a file to a server is allowed.
    if (!server.isServer() || file.isServer())
        throw DbError(QStringLiteral("只能把本机数据文件复制到数据库服务器。"));
    CheckServerLetterCase(server);
    DbQuery probe(server);
    probe.open(QStringLiteral("select count(*) as n from information_schema.tables where "
                              "table_schema=current_schema()"));
    const qint64 present = probe.asInteger("n");
    probe.close();
    // Any table already present refuses the copy, so the copy never mixes with or overwrites
    // existing data.
    if (present > 0) {
        const ConnectionParams params = DbConnection::parseConnectionString(server.connectionString());
        throw DbError(QStringLiteral("服务器上的数据库 %1 不是空的（已有 %2 张数据表），不能复制到其中。"
                                     "请在服务器上新建一个空数据库。")
                          .arg(params.dataSource)
                          .arg(present));
    }

    const QList<FileTable> tables = fileTables(file);
    qint64 total = 0;
    for (const FileTable &table : tables)
        total += table.rows;

    BookCopyResult result;
    result.rows = total;
    // Everything from here to the commit runs in this transaction; a throw leaves it uncommitted.
    DbTransaction transaction(server);
    for (const QString &statement : JetDialect::serverFunctionsSql())
        server.executeNative(statement);
    for (const FileTable &table : tables) {
        server.execute(table.createSql);
        result.tables.append(table.name);
    }
    for (const QString &statement : fileIndexes(file))
        server.execute(statement);
    qint64 done = 0;
    if (progress)
        progress(0, total);
    // Rows are copied after the tables and indexes exist and before the counters move, so the
    // counters see the highest copied values.
    for (const FileTable &table : tables)
        copyRows(file, server, table, done, total, progress);
    advanceServerCounters(server);

    // Both sides compared before anything is committed: a difference leaves nothing behind.
    for (const FileTable &table : tables) {
        const qint64 there = countRows(server, table.name);
        if (there != table.rows)
            throw DbError(QStringLiteral("复制后核对不一致：数据表 %1 在本机有 %2 行，在服务器上有 %3 行。")
                              .arg(table.name)
                              .arg(table.rows)
                              .arg(there));
    }
    for (const auto &[table, column] : amountColumns(server)) {
        const double here = columnSum(file, table, column);
        const double there = columnSum(server, table, column);
        // Half a cent of difference is allowed to absorb floating rounding between engines;
        // 1234.56 against 1234.561 passes, 1234.56 against 1234.57 fails.
        if (std::abs(here - there) > 0.005)
            throw DbError(
                QStringLiteral("复制后核对不一致：%1.%2 的合计在本机为 %3，在服务器上为 %4。")
                    .arg(table, column, QString::number(here, 'f', 2), QString::number(there, 'f', 2)));
        ++result.amountColumns;
    }
    // The receipt count shown to the operator is read from the server after the copy.
    result.receipts = countRows(server, QStringLiteral("ss_sale"));
    transaction.commit();
    return result;
}

QString BookCopyDoneMessage(const BookCopyResult &result) {
    return QStringLiteral("已复制 %1 张单据，核对一致。").arg(result.receipts);
}
