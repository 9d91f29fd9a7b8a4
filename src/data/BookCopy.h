#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DbConnection;

// What a copy of the book to a server found when it compared both sides.
struct BookCopyResult {
    qint64 receipts = 0;   // rows of ss_sale on both sides
    QStringList tables;    // every table copied, in the order copied
    qint64 rows = 0;       // rows of all tables
    int amountColumns = 0; // the amount (double) columns whose sums were compared
};

// Copies every table of the open file into the empty database on a server that server is
// connected to: the tables and indexes as the file has them, every row, and the counters of
// the columns the server numbers itself; all in one transaction. Before the commit it compares
// the row count of every table and the sum of every amount column on both sides; a difference
// raises and leaves the server database as empty as it was. The file is only read.
// progress is called with the rows copied so far and the rows in all. Raises DbError when the
// server database holds any table already, and on every failure of either engine.
BookCopyResult CopyBookToServer(DbConnection &file, DbConnection &server,
                                const std::function<void(qint64, qint64)> &progress = {});

// The message of a copy that succeeded: "已复制 N 张单据，核对一致。"
QString BookCopyDoneMessage(const BookCopyResult &result);
