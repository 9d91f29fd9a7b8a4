/*
 * Builds a benchmark database from nothing. It removes and recreates the database file, connects,
 * upgrades the schema, then fills staff, units, remarks, payment methods, paying parties, goods, a
 * category tree, receipts with their lines, log rows and the per-table key counters, all inside
 * one transaction. Rows are written through prepared native statements on the connection's own
 * handle, and every random choice comes from fixed seeds, so the same sizes give the same content.
 * The other functions point the globals at a copy of such a database, or create and drop a
 * server-side database for the same benchmarks.
 */
#include "BenchDatabase.h"

#include "data/DatabaseFile.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/NumberText.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "data/SpellCode.h"
#include "receipts/core/AmountRules.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QVariant>

// The macro must be defined before the header is included so that the header declares its codec
// functions.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

const QStringList cities = {"北京", "上海", "广州", "深圳", "重庆", "成都", "杭州", "南京", "武汉", "西安",
                            "长沙", "苏州", "天津", "郑州", "青岛", "沈阳", "宁波", "厦门", "合肥", "昆明"};
const QStringList brands = {"华兴", "鑫达", "恒通", "永盛", "宏远", "金鼎", "新兴", "瑞丰", "东方", "联创",
                            "佳和", "博雅", "天成", "中信", "润泽", "盛世", "嘉禾", "万达", "长城", "启明"};
const QStringList trades = {"商贸", "科技", "建材",     "物业",     "餐饮",     "文化传媒",
                            "电子", "物流", "教育咨询", "医疗器械", "装饰工程", "农业发展"};
const QStringList forms = {"有限公司", "有限责任公司", "股份有限公司", "经营部", "工作室"};
const QStringList surnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                              "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const QStringList givenNames = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊",   "军",   "洋",
                                "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "建华", "志强"};
const QStringList goodsKinds = {"A4打印纸", "签字笔", "文件夹",     "墨盒",       "硒鼓",   "订书机",
                                "计算器",   "笔记本", "物业费",     "水费",       "电费",   "停车费",
                                "培训费",   "会员费", "咨询服务费", "维修费",     "办公桌", "办公椅",
                                "文件柜",   "饮用水", "茶叶",       "会议场地费", "餐费",   "材料费"};
const QStringList goodsModels = {"70克", "80克",  "0.5mm", "黑色",   "红色", "标准型", "加厚", "大号",
                                 "小号", "1.2米", "按月",  "按季度", "按年", "套",     ""};
const QStringList units = {"个", "箱", "包", "支", "台", "次", "月", "件", "套", "张", "桶", "吨"};
const QStringList methods = {"现金", "转账", "支票", "微信", "支付宝"};
const QStringList remarks = {"已收讫", "预收款", "押金", "尾款", "代收代付", "季度费用", "年度费用", "定金"};
const QStringList roads = {"人民路", "解放路", "中山路", "建设路", "和平路", "新华路", "长江路", "胜利路"};

// A seeded generator: below(n) gives 0 to n-1, and pick takes a random entry of a list, so the
// list must not be empty.
class Rng {
public:
    explicit Rng(quint32 seed)
        : m_rng(seed) {}
    int below(int n) { return static_cast<int>(m_rng.bounded(n)); }
    const QString &pick(const QStringList &list) { return list[below(static_cast<int>(list.size()))]; }
    QString person() { return pick(surnames) + pick(givenNames); }
    // The result is '1', then one digit from 3 to 9, then nine zero-padded digits, eleven digits
    // in all: below(7)=2 and below(…)=42 give "15000000042".
    QString phone() {
        return QStringLiteral("1%1%2").arg(3 + below(7)).arg(below(1000000000), 9, 10, QLatin1Char('0'));
    }

private:
    QRandomGenerator m_rng;
};

// A prepared native statement, bound by position and run once per row.
class Insert {
public:
    // On failure it throws with both the database message and the SQL text; m_db is set only after
    // a successful prepare.
    Insert(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(sql));
        m_db = db;
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    // Copying is forbidden because two copies would finalize the same statement twice.
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    void run(const QVariantList &values) {
        // Reset keeps the earlier bindings, so each call must bind every parameter again; a
        // shorter list leaves stale values from the last row in the remaining slots.
        sqlite3_reset(m_stmt);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            // Parameters are bound by position (i+1, since binding is 1-based): nulls as NULL,
            // doubles as REAL, int and long long as INTEGER, and anything else as its string form
            // in UTF-8.
            if (v.isNull()) {
                sqlite3_bind_null(m_stmt, i + 1);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
            } else {
                const QByteArray utf8 = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes the library copy the bytes, which is needed because utf8
                // is destroyed when this branch ends, before the step.
                sqlite3_bind_text(m_stmt, i + 1, utf8.constData(), static_cast<int>(utf8.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        // Any result other than SQLITE_DONE throws, including a statement that returns a row.
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// Returns ten values, AmountDigit for places 0 to 9 in that order, appended after the other values
// so that they fill the ten digit columns f1…qw1 at the end of both receipt inserts.
QVariantList digitColumns(double amount) {
    QVariantList digits;
    for (int place = 0; place < 10; ++place)
        digits.append(AmountDigit(place, amount));
    return digits;
}

// A category tree of 8 top-level categories with 5 children each and 4 grandchildren under
// every child (208 in all, level codes as the program hands them out), and every goods row
// put into one of them (the codes are the program's: 01, 0101, 010101 …): mostly the grandchildren, some the
// middle level, a few the top.
void addCategoryTree(sqlite3 *db, DbConnection &conn, int goodsCount) {
    Rng rng(208); // its own sequence: the receipts stay as they were without the tree
    static const QStringList tops = {"办公用品", "耗材", "办公设备", "办公家具",
                                     "服务费",   "物业", "食品饮料", "其他"};
    // Each level of a code is two characters in base 36: n=1 gives "01" and n=37 gives "11". A top
    // category is therefore "01"…"08", a child "0101" and a grandchild "010101".
    static const QString digits = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    const auto level = [](int n) { return QString(digits.at(n / 36)) + digits.at(n % 36); };
    Insert ins(db, "insert into aa_goodstype(goodstypeid,tablecode,name,namecode,parentid,levelcode) "
                   "values(?,?,?,?,?,?)");
    QList<int> leaves, middles, all;
    int id = 0;
    // Ids run from 1 in creation order, the tablecode is "L" plus the level code, and top
    // categories get parent -1.
    const auto add = [&](const QString &name, int parent, const QString &code) {
        ins.run({++id, QStringLiteral("L%1").arg(code), name, GetSpellCode(name), parent, code});
        all.append(id);
        return id;
    };
    // 8 tops, 8×5=40 children and 40×4=160 grandchildren make the 208 rows; only children go into
    // middles and only grandchildren into leaves.
    for (int t = 0; t < tops.size(); ++t) {
        const QString topCode = level(t + 1);
        const int top = add(tops[t], -1, topCode);
        for (int c = 1; c <= 5; ++c) {
            const QString childCode = topCode + level(c);
            const int child = add(tops[t] + QStringLiteral("%1类").arg(c), top, childCode);
            middles.append(child);
            for (int g = 1; g <= 4; ++g)
                leaves.append(
                    add(tops[t] + QStringLiteral("%1-%2").arg(c).arg(g), child, childCode + level(g)));
        }
    }
    Insert move(db, "update aa_goods set goodstypeid=? where goodsid=?");
    // Goods ids are assumed to be 1..goodsCount, as the goods insert assigns them. Rolls 0–7 (8 in
    // 10) pick a grandchild, roll 8 a child, and roll 9 any of the 208, tops included.
    for (int goods = 1; goods <= goodsCount; ++goods) {
        const int roll = rng.below(10);
        const QList<int> &from = roll < 8 ? leaves : roll < 9 ? middles : all;
        move.run({from[rng.below(static_cast<int>(from.size()))], goods});
    }
    // The key counter is replaced by delete and insert rather than updated, so it is correct
    // whether or not a row for the table already exists; it ends at the last id handed out, 208.
    conn.execute(QStringLiteral("delete from xt_tablekey where tablename='aa_goodstype'"));
    conn.execute(
        QStringLiteral("insert into xt_tablekey(tablename,maxkey)values('aa_goodstype',%1)").arg(id));
}

} // namespace

// The order matters: the globals must be set before the connection string is parsed, and the old
// file is removed before it is created and connected. The database must also be upgraded before
// the inserts below name its tables.
void GenerateBenchDatabase(const QString &dir, const BenchSizes &sizes,
                           const std::function<void(const QString &)> &progress) {
    QDir().mkpath(dir);
    AppDir = QDir(dir).absolutePath();
    ConnString = BuildConnString(AppDir);
    const QString path = DbConnection::parseConnectionString(ConnString).dataSource;
    QFile::remove(path);
    CreateDatabase(path, DbConnection::parseConnectionString(ConnString).password);
    ConnectDatabase();
    UpgradeSchema();

    DbConnection &conn = ShareDM1->ShareConn;
    // The native handle is the connection's own, so statements run through it fall inside the
    // transaction begun on conn below.
    sqlite3 *db = conn.handle();
    Rng rng(20141120);
    conn.beginTrans();

    progress(QStringLiteral("master data"));
    QStringList staff;
    {
        Insert ins(db,
                   "insert into aa_staff(staffid,tablecode,name,namecode,type,loginpwd,idlemin,printpreview,"
                   "defaultprint) values(?,?,?,?,?,?,?,?,?)");
        const QStringList roles = {"主管", "会计", "收款人", "会计,收款人", "主管,管理员"};
        // Staff ids run from 2 to staff+1, which is why the key counter later is staff+1.
        // Tablecodes are padded to three digits (2 → "002"), roles cycle by i % 5, and a duplicate
        // name has given names appended until it is unique.
        for (int i = 2; i <= sizes.staff + 1; ++i) {
            QString name = rng.person();
            while (staff.contains(name))
                name += rng.pick(givenNames);
            staff.append(name);
            ins.run({i, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), name, GetSpellCode(name),
                     roles[i % roles.size()], QString(), 0, -1, 0});
        }
    }
    {
        Insert ins(db, "insert into aa_unit(unitid,name,namecode) values(?,?,?)");
        for (int i = 0; i < units.size(); ++i)
            ins.run({i + 1, units[i], GetSpellCode(units[i])});
        Insert rem(db, "insert into aa_remark(remarkid,name,namecode) values(?,?,?)");
        for (int i = 0; i < remarks.size(); ++i)
            rem.run({i + 1, remarks[i], GetSpellCode(remarks[i])});
        Insert pay(db, "insert into aa_chargetype(chargetypeid,name,namecode) values(?,?,?)");
        for (int i = 0; i < methods.size(); ++i)
            pay.run({i + 1, methods[i], GetSpellCode(methods[i])});
    }
    QStringList parties;
    {
        Insert ins(db, "insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,remark) "
                       "values(?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= sizes.parties; ++i) {
            // Names for party ids above 2000 carry the id as a suffix; names for lower ids are
            // made only of the four picked words.
            const QString name = rng.pick(cities) + rng.pick(brands) + rng.pick(trades) + rng.pick(forms) +
                                 (i > 2000 ? QString::number(i) : QString());
            parties.append(name);
            // The code is "DW-" plus five padded digits, e.g. 7 → "DW-00007".
            ins.run({i, QStringLiteral("DW-%1").arg(i, 5, 10, QLatin1Char('0')), name, GetSpellCode(name),
                     rng.person(), rng.phone(),
                     rng.pick(cities) + QStringLiteral("市") + rng.pick(roads) +
                         QString::number(rng.below(999) + 1) + QStringLiteral("号"),
                     QString()});
        }
    }
    struct Goods {
        QString code, name, model, unit;
        double price;
    };
    QList<Goods> goods;
    {
        Insert ins(
            db, "insert into aa_goods(goodsid,tablecode,name,namecode,goodstypeid,goodsmodal,unit_name,price,"
                "barcode) values(?,?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= sizes.goods; ++i) {
            // The code is the id padded to five digits. The price is (0…99999 + 50)/100, that is
            // 0.50 to 1000.49. The category is written as 0 here and set later by addCategoryTree.
            Goods g{QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                    rng.pick(brands) + rng.pick(goodsKinds), rng.pick(goodsModels), rng.pick(units),
                    (rng.below(100000) + 50) / 100.0};
            goods.append(g);
            // The barcode is "69" plus the id padded to eleven digits, 13 characters.
            ins.run({i, g.code, g.name, GetSpellCode(g.name), 0, g.model, g.unit, g.price,
                     QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))});
        }
    }

    addCategoryTree(db, conn, sizes.goods);

    progress(QStringLiteral("receipts"));
    const QDate first(2016, 1, 1);
    const int days = static_cast<int>(first.daysTo(QDate(2026, 12, 11)));
    Insert sale(
        db, "insert into ss_sale(saleid,billdate,billcode,opname,companyname,linkman,phone,adr,zgname,kjname,"
            "skrname,skfsname,remark,totalamt,cnamt,printqty,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1) "
            "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Insert line(
        db, "insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,unit_name,qty,price,amt,"
            "remark,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int lineId = 0;
    for (int id = 1; id <= sizes.receipts; ++id) {
        // Receipts are spread evenly over the date span, and id*days is computed in 64 bits. The
        // last receipt, with id equal to receipts, lands exactly on the end date.
        const QDate date = first.addDays(static_cast<qint64>(id) * days / sizes.receipts);
        double total = 0;
        const int lineCount = sizes.linesPerReceipt;
        for (int k = 0; k < lineCount; ++k) {
            // Line ids come from lineId, which runs across all receipts; its final value becomes
            // the detail table's key counter.
            const Goods &g = goods[rng.below(static_cast<int>(goods.size()))];
            const double qty = rng.below(20) + 1;
            const double amt = qty * g.price;
            total += amt;
            QVariantList values = {
                ++lineId, id,  g.code,  g.name, g.model,
                g.unit,   qty, g.price, amt,    rng.below(5) == 0 ? rng.pick(remarks) : QString()};
            values += digitColumns(amt);
            line.run(values);
        }
        const QString party = parties[rng.below(static_cast<int>(parties.size()))];
        // staff[rng.below(3)] draws the operator only from the first three staff, so sizes.staff
        // must be at least 3.
        QVariantList values = {id,
                               date.toString(Qt::ISODate),
                               QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0')),
                               staff[rng.below(3)],
                               party,
                               rng.person(),
                               rng.phone(),
                               rng.pick(cities) + rng.pick(roads),
                               staff[rng.below(static_cast<int>(staff.size()))],
                               staff[rng.below(static_cast<int>(staff.size()))],
                               staff[rng.below(static_cast<int>(staff.size()))],
                               rng.pick(methods),
                               rng.below(3) == 0 ? rng.pick(remarks) : QString(),
                               total,
                               AmountToCapitals(total),
                               rng.below(3)};
        values += digitColumns(total);
        sale.run(values);
        // Progress is reported once every 20000 receipts.
        if (id % 20000 == 0)
            progress(QStringLiteral("receipts %1").arg(id));
    }

    progress(QStringLiteral("log"));
    {
        Insert ins(db, "insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag) "
                       "values(?,?,?,?,?,?,1)");
        const QStringList contents = {"【新增】单据", "【打印】单据", "【打印】单据", "【修改】单据",
                                      "【删除】单据"};
        for (int i = 1; i <= sizes.logRows; ++i) {
            // below(sizes.receipts) needs at least one receipt whenever log rows are asked for.
            // The date is found by the same spread as the receipts, so each log row falls on its
            // bill's date.
            const int bill = rng.below(sizes.receipts) + 1;
            const QDate date = first.addDays(static_cast<qint64>(bill) * days / sizes.receipts);
            // The hour is 08 to 17, and the minutes and seconds are 00 to 59, each zero-padded to
            // two digits.
            const QString when =
                date.toString(Qt::ISODate) + QStringLiteral(" %1:%2:%3")
                                                 .arg(8 + rng.below(10), 2, 10, QLatin1Char('0'))
                                                 .arg(rng.below(60), 2, 10, QLatin1Char('0'))
                                                 .arg(rng.below(60), 2, 10, QLatin1Char('0'));
            ins.run({i, staff[rng.below(3)], when, rng.pick(contents),
                     QStringLiteral("%1").arg(bill, 7, 10, QLatin1Char('0')), bill});
        }
    }

    // Each counter is set to the highest id written to its table, for tables whose ids start at 1
    // (staff at 2, hence staff+1).
    const QList<std::pair<QString, int>> keys = {
        {"aa_staff", sizes.staff + 1},      {"aa_unit", int(units.size())},
        {"aa_remark", int(remarks.size())}, {"aa_chargetype", int(methods.size())},
        {"aa_company", sizes.parties},      {"aa_goods", sizes.goods},
        {"ss_sale", sizes.receipts},        {"ss_saledetail", lineId},
        {"xt_log", sizes.logRows}};
    for (const auto &[table, key] : keys) {
        conn.execute(QStringLiteral("delete from xt_tablekey where tablename='%1'").arg(table));
        conn.execute(
            QStringLiteral("insert into xt_tablekey(tablename,maxkey)values('%1',%2)").arg(table).arg(key));
    }
    // Commit and disconnect come only after every table and counter is written, so the generated
    // file is complete or the transaction is not committed.
    conn.commitTrans();
    DisconnectDatabase();
}

// QFile::copy does not overwrite, so the copy fails if copyDir already holds a database file. On
// success only the globals are set; the caller still has to connect.
bool UseCopyOfBenchDatabase(const QString &dir, const QString &copyDir) {
    const QString source = QDir(dir).filePath(DatabaseFileName);
    if (!QFile::copy(source, QDir(copyDir).filePath(DatabaseFileName))) {
        QTextStream(stderr) << "cannot copy " << source << '\n';
        return false;
    }
    AppDir = copyDir;
    ConnString = BuildConnString(AppDir);
    return true;
}

namespace {
// Every call opens its own connection from the given string and runs one native statement on it;
// the connection is local to this function.
void runAsAdministrator(const QString &adminConnString, const QString &statement) {
    DbConnection admin;
    admin.setConnectionString(adminConnString);
    admin.open();
    admin.executeNative(statement);
}
} // namespace

// The old database is dropped with force, then created again from template0 with UTF8 encoding and
// C collation. The name is joined into the SQL text as given.
QString CreateServerBenchBook(const QString &adminConnString, const QString &database) {
    runAsAdministrator(adminConnString, QStringLiteral("drop database if exists ") + database +
                                            QStringLiteral(" with (force)"));
    runAsAdministrator(adminConnString,
                       QStringLiteral("create database ") + database +
                           QStringLiteral(" template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'"));
    QStringList parts;
    // Any Initial Catalog or Database key, matched without regard to case, is removed and the new
    // name appended: "Server=h;Database=x;User=u" with database "b" becomes
    // "Server=h;User=u;Initial Catalog=b".
    for (const QString &part : adminConnString.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed();
        if (key.compare(u"Initial Catalog", Qt::CaseInsensitive) != 0 &&
            key.compare(u"Database", Qt::CaseInsensitive) != 0)
            parts << part;
    }
    parts << QStringLiteral("Initial Catalog=") + database;
    const QString connString = parts.join(u';');
    DbConnection creation;
    creation.setConnectionString(connString);
    creation.open();
    // The schema is created over a connection to the new database, and the returned string points
    // at that database.
    CreateServerDatabase(creation);
    return connString;
}

// Errors from the drop are caught and ignored, so this never throws through std::exception.
void DropServerBenchBook(const QString &adminConnString, const QString &database) {
    try {
        runAsAdministrator(adminConnString, QStringLiteral("drop database if exists ") + database +
                                                QStringLiteral(" with (force)"));
    } catch (const std::exception &) {
        // A database left behind holds nothing but benchmark rows.
    }
}
