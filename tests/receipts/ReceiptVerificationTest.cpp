// Verification texts of printed receipts checked against the book: genuine, changed, deleted,
// forged and unreadable texts, and the book secret behind them.
#include "TestAppDir.h"

#include "data/BookSecret.h"
#include "data/DatabaseBackup.h"
#include "data/DbConnection.h"
#include "data/DbQuery.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "data/ReceiptCode.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptVerification.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A receipt as the entry form stores it, without lines (the code covers the header only).
void storeReceipt(int saleId, const QString &billCode, const QString &date, const QString &total) {
    // The total goes into the statement bare as a number, while the date and bill code are quoted;
    // operator and company are fixed values.
    TestAppDir::exec(
        QStringLiteral("insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt)"
                       "values(%1,'%2','%3','张三','东方公司',%4)")
            .arg(saleId)
            .arg(date, billCode, total));
}

// Uses this book's own secret; fen is the total in hundredths, e.g. 1234.5 is passed as 123450.
QString codeOf(const QString &billCode, const QDate &date, qint64 fen) {
    return ReceiptVerificationText(BookSecret(), billCode, date, fen);
}

// The text with one character of its MAC replaced by another valid one.
QString withMacCharChanged(const QString &text, int fromEnd) {
    // fromEnd 0 is the last character. An 'A' becomes 'B' and anything else becomes 'A', so the
    // text stays valid base32 at the same length and only the MAC differs.
    QString changed = text;
    const qsizetype at = changed.size() - 1 - fromEnd;
    changed[at] = changed.at(at) == u'A' ? u'B' : u'A';
    return changed;
}

} // namespace

// Each slot opens a fresh app directory and runs the schema upgrade, so every test works on a new
// book with its own secret.
class ReceiptVerificationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void base32MatchesTheStandard_data();
    void base32MatchesTheStandard();
    void textShape();
    void amountInFen_data();
    void amountInFen();

    void verdicts_data();
    void verdicts();
    void deletedReceiptNamesWhatTheLogHolds();
    void hostileTextsAreUnreadable_data();
    void hostileTextsAreUnreadable();
    void everyMacCharacterCounts();
    void mutatedCodesAreNeverTakenForOthers();
    void codeOfAnotherBookIsForged();

    void secretIsMadeOnceAndTravelsWithTheBook();
    void verificationIsLogged();

private:
    std::unique_ptr<TestAppDir> m_app;
};

void ReceiptVerificationTest::init() {
    m_app = std::make_unique<TestAppDir>();
    UpgradeSchema();
    OperatorName = QStringLiteral("管理员");
}

void ReceiptVerificationTest::cleanup() {
    m_app.reset();
}

void ReceiptVerificationTest::base32MatchesTheStandard_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("base32");
    // RFC 4648, section 10, without the padding.
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("f") << QByteArray("f") << "MY";
    QTest::newRow("fo") << QByteArray("fo") << "MZXQ";
    QTest::newRow("foo") << QByteArray("foo") << "MZXW6";
    QTest::newRow("foob") << QByteArray("foob") << "MZXW6YQ";
    QTest::newRow("fooba") << QByteArray("fooba") << "MZXW6YTB";
    QTest::newRow("foobar") << QByteArray("foobar") << "MZXW6YTBOI";
    // Ten bytes are 80 bits, read in 5-bit groups as 16 characters; every group is all ones, i.e.
    // 31, which is the character 7. This is the MAC's length.
    QTest::newRow("ten bytes, all ones") << QByteArray(10, '\xff') << "7777777777777777";
}

void ReceiptVerificationTest::base32MatchesTheStandard() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, base32);
    QCOMPARE(Base32(bytes), base32);
}

void ReceiptVerificationTest::textShape() {
    // The text is "QL1|bill code|date as eight digits|total in fen|MAC", split here into five
    // fields.
    const QString text = codeOf(QStringLiteral("0000012"), QDate(2026, 3, 5), 123450);
    const QStringList parts = text.split(u'|');
    QCOMPARE(parts.size(), 5);
    QCOMPARE(parts.mid(0, 4), QStringList({"QL1", "0000012", "20260305", "123450"}));
    QCOMPARE(parts.at(4).size(), 16);
    // The MAC is HMAC-SHA-256 under the secret over the fields before it, cut to 80 bits.
    QCOMPARE(parts.at(4), Base32(BookMac(BookSecret(), "QL1|0000012|20260305|123450").left(10)));
    // The short check code is the last eight characters of the MAC.
    QCOMPARE(ReceiptCheckCode(text), parts.at(4).right(8));
    // Without a secret (a book the upgrade has not reached) there is no code to print.
    QCOMPARE(ReceiptVerificationText(QByteArray(), "1", QDate(2026, 3, 5), 1), QString());
}

void ReceiptVerificationTest::amountInFen_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("whole") << 1234.0 << qint64(123400);
    QTest::newRow("cents") << 0.3 << qint64(30);
    // 1.005 is held as a double just below it, so it rounds down to 100 fen rather than up to 101.
    QTest::newRow("binary fraction below") << 1.005 << qint64(100); // 1.00499999… as a double
    // 0.125 is exact in binary, so 12.5 fen is a true half and rounds away from zero to 13.
    QTest::newRow("half away from zero") << 0.125 << qint64(13);
    QTest::newRow("negative") << -12.5 << qint64(-1250);
}

void ReceiptVerificationTest::amountInFen() {
    QFETCH(double, amount);
    QFETCH(qint64, fen);
    QCOMPARE(AmountFen(amount), fen);
}

// change is run after the text is made, standing for an edit to the book after printing.
void ReceiptVerificationTest::verdicts_data() {
    QTest::addColumn<QString>("change"); // a statement after the receipt was printed
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("inMessage");

    // A genuine verdict's message names the bill code and the total with two decimals.
    QTest::newRow("unchanged") << QString() << VerdictGenuine << QStringList{"0000012", "1234.50"};
    QTest::newRow("total changed") << "update ss_sale set totalamt=1334.5 where saleid=7" << VerdictChanged
                                   << QStringList{"总金额：纸面1234.50，账套中1334.50"};
    QTest::newRow("date changed") << "update ss_sale set billdate='2026-03-06' where saleid=7"
                                  << VerdictChanged << QStringList{"日期：纸面2026-03-05，账套中2026-03-06"};
    QTest::newRow("deleted") << "delete from ss_sale where saleid=7" << VerdictDeleted
                             << QStringList{"0000012", "已不在账套中"};
    // Only the bill code, date and total are covered, so a changed company name still verifies as
    // genuine.
    QTest::newRow("other fields changed")
        << "update ss_sale set companyname='西方公司' where saleid=7" << VerdictGenuine << QStringList{};
}

void ReceiptVerificationTest::verdicts() {
    QFETCH(QString, change);
    QFETCH(QString, verdict);
    QFETCH(QStringList, inMessage);

    // The stored total 1234.5 matches the 123450 fen in the text made on the next line.
    storeReceipt(7, "0000012", "2026-03-05", "1234.5");
    const QString text = codeOf("0000012", QDate(2026, 3, 5), 123450);
    if (!change.isEmpty())
        TestAppDir::exec(change);

    const ReceiptVerification result = VerifyReceiptText(text);
    QCOMPARE(result.verdict, verdict);
    for (const QString &part : inMessage)
        QVERIFY2(result.message.contains(part), qPrintable(result.message));
    QCOMPARE(result.billCode, QString("0000012"));
    // A deleted receipt has no row, so its sale id is 0; every other verdict finds row 7.
    QCOMPARE(result.saleId, verdict == VerdictDeleted ? 0 : 7);
}

void ReceiptVerificationTest::deletedReceiptNamesWhatTheLogHolds() {
    storeReceipt(7, "0000012", "2026-03-05", "10");
    const QString text = codeOf("0000012", QDate(2026, 3, 5), 1000);
    TestAppDir::exec("delete from ss_sale where saleid=7");
    // Before any delete entry is in the log, the message says the log holds no record of the
    // deletion.
    QVERIFY(VerifyReceiptText(text).message.contains("日志中没有它的删除记录"));

    OperatorName = QStringLiteral("李四");
    // A delete entry for bill 0000012 and id 7, written while the second operator is logged in;
    // the verdict message then names that operator.
    WriteLog(LogDeletedReceipt, "0000012", 7, 1);
    const ReceiptVerification result = VerifyReceiptText(text);
    QCOMPARE(result.verdict, VerdictDeleted);
    QVERIFY2(result.message.contains("由操作员“李四”删除"), qPrintable(result.message));
}

void ReceiptVerificationTest::hostileTextsAreUnreadable_data() {
    QTest::addColumn<QString>("text");
    // Sixteen valid base32 characters, so each case below fails on its other fields or shape, not
    // on the MAC's alphabet.
    const QString mac = QStringLiteral("ABCDEFGHIJKLMNOP");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral(" \t\r\n ");
    QTest::newRow("prefix only") << QStringLiteral("QL1");
    QTest::newRow("bars only") << QStringLiteral("QL1||||");
    QTest::newRow("no number") << "QL1||20260305|100|" + mac;
    QTest::newRow("other version") << "QL2|1|20260305|100|" + mac;
    QTest::newRow("lower-case prefix") << "ql1|1|20260305|100|" + mac;
    QTest::newRow("date not a date") << "QL1|1|20260230|100|" + mac;
    QTest::newRow("date too short") << "QL1|1|2026035|100|" + mac;
    QTest::newRow("date with a sign") << "QL1|1|+2026035|100|" + mac;
    QTest::newRow("total not a number") << "QL1|1|20260305|1e5|" + mac;
    QTest::newRow("total empty") << "QL1|1|20260305||" + mac;
    QTest::newRow("total beyond 64 bits") << "QL1|1|20260305|99999999999999999999|" + mac;
    QTest::newRow("total only a sign") << "QL1|1|20260305|-|" + mac;
    QTest::newRow("mac too short") << "QL1|1|20260305|100|ABCDEFGHIJKLMNO";
    QTest::newRow("mac too long") << "QL1|1|20260305|100|ABCDEFGHIJKLMNOPQ";
    QTest::newRow("mac outside base32") << "QL1|1|20260305|100|ABCDEFGHIJKLMN01";
    // The first letter is a full-width A, which lies outside the base32 alphabet.
    QTest::newRow("mac with wide letters") << "QL1|1|20260305|100|ＡBCDEFGHIJKLMNOP";
    QTest::newRow("number across lines") << "QL1|1\n2|20260305|100|" + mac;
    // The explicit length keeps the embedded NUL in the string; without it the text would end at
    // the NUL.
    QTest::newRow("nul characters") << QString::fromUtf8("QL1|1|2026\0"
                                                         "0305|100|",
                                                         19) +
                                           mac;
    QTest::newRow("sql in the number") << "QL1|1' or '1'='1|20260305|100|" + mac;
    QTest::newRow("very long") << "QL1|" + QString(100000, u'9') + "|20260305|100|" + mac;
    QTest::newRow("lone surrogates") << QString(QChar(0xd800)) + QChar(0xdc00) + QChar(0xdfff);
    QTest::newRow("a web address") << QStringLiteral("https://example.com/?QL1|1|20260305|100|") + mac;
}

void ReceiptVerificationTest::hostileTextsAreUnreadable() {
    QFETCH(QString, text);
    // A receipt numbered 1 with total 1 is stored, so a readable text has a row to match.
    storeReceipt(7, "1", "2026-03-05", "1");
    const ReceiptVerification result = VerifyReceiptText(text);
    // "sql in the number" is readable but forged: the MAC is made up.
    if (text.contains("' or '"))
        QCOMPARE(result.verdict, VerdictForged);
    else
        QCOMPARE(result.verdict, VerdictUnreadable);
    QVERIFY(!result.message.isEmpty());
    QCOMPARE(result.saleId, 0);
}

void ReceiptVerificationTest::everyMacCharacterCounts() {
    // A bill code holding the separator and a negative total must still verify as genuine.
    storeReceipt(7, "A|B", "2026-03-05", "-12.5"); // a number holding the separator, a negative total
    const QString text = codeOf("A|B", QDate(2026, 3, 5), -1250);
    QCOMPARE(VerifyReceiptText(text).verdict, VerdictGenuine);
    // Scanners may send the letters in lower case and wrap the text in blanks and line breaks.
    const qsizetype macAt = text.lastIndexOf(u'|') + 1;
    // A lower-cased MAC wrapped in blanks and a line break is still accepted as genuine.
    QCOMPARE(VerifyReceiptText("  " + text.left(macAt) + text.mid(macAt).toLower() + "\r\n").verdict,
             VerdictGenuine);
    // Altering any single one of the ReceiptMacLength positions must make the text forged.
    for (int i = 0; i < ReceiptMacLength; ++i)
        QCOMPARE(VerifyReceiptText(withMacCharChanged(text, i)).verdict, VerdictForged);
    // A changed field under the old MAC is forged, not a changed receipt.
    QString otherTotal = text;
    // The printed total is changed under the old MAC, so the MAC no longer matches and the text is
    // forged rather than reported as changed.
    otherTotal.replace("|-1250|", "|-1350|");
    QCOMPARE(VerifyReceiptText(otherTotal).verdict, VerdictForged);
}

// Random damage to a genuine code (a misread, a torn or overprinted paper, a hostile text):
// the answer is 真实 only for a text that still says exactly what was printed, and otherwise
// 伪造 or 无法识别, never another receipt's verdict.
void ReceiptVerificationTest::mutatedCodesAreNeverTakenForOthers() {
    storeReceipt(7, "0000012", "2026-03-05", "1234.5");
    // Two receipts differ only in their number, so a mutation that turns one number into the other
    // must not verify as receipt 8.
    storeReceipt(8, "0000013", "2026-03-05", "1234.5");
    const QString original = codeOf("0000012", QDate(2026, 3, 5), 123450);
    const std::optional<ReceiptCodeFields> printed = ParseReceiptCode(original);
    QVERIFY(printed);
    const QString pool =
        QStringLiteral("|0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ234567abz -+.\t\n\r\0'\"收据￿");
    // A fixed seed makes every round repeat the same edits, so a failure can be replayed.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 3000; ++round) {
        QString text = original;
        const int edits = 1 + int(random.bounded(4));
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length so inserts can append; a replace at that position
            // does nothing.
            const qsizetype at = random.bounded(text.size() + 1);
            const QChar c = pool.at(random.bounded(pool.size()));
            switch (random.bounded(5)) {
            case 0: // replaced
                if (at < text.size())
                    text[at] = c;
                break;
            case 1: // removed
                // QString::remove clamps a count running past the end, and does nothing at the end
                // itself.
                text.remove(at, 1 + random.bounded(3));
                break;
            case 2: // inserted
                text.insert(at, c);
                break;
            case 3: // a piece repeated
                if (!text.isEmpty())
                    text.insert(at, text.mid(random.bounded(text.size()), 1 + random.bounded(8)));
                break;
            default: // cut short
                text.truncate(at);
            }
        }
        const ReceiptVerification result = VerifyReceiptText(text);
        const std::optional<ReceiptCodeFields> read = ParseReceiptCode(text);
        // A text that parses back to exactly the printed fields must be genuine; any other text
        // must be forged or unreadable, never changed, deleted or genuine.
        const bool same = read && read->billCode == printed->billCode && read->date == printed->date &&
                          read->totalFen == printed->totalFen && read->mac == printed->mac;
        // The failing text is percent-encoded, with '|' kept, so NULs and line breaks show in the
        // message.
        const QByteArray where = "mutated text: " + text.toUtf8().toPercentEncoding("|");
        if (same)
            QVERIFY2(result.verdict == VerdictGenuine, where);
        else
            QVERIFY2(result.verdict == VerdictForged || result.verdict == VerdictUnreadable, where);
        QVERIFY2(!result.message.isEmpty(), where);
    }
}

void ReceiptVerificationTest::codeOfAnotherBookIsForged() {
    storeReceipt(7, "0000012", "2026-03-05", "10");
    // A secret of 32 'k' bytes stands for another book, so its MAC cannot match this book's
    // secret.
    const QString text = ReceiptVerificationText(QByteArray(32, 'k'), "0000012", QDate(2026, 3, 5), 1000);
    const ReceiptVerification result = VerifyReceiptText(text);
    QCOMPARE(result.verdict, VerdictForged);
    QVERIFY(result.message.contains("0000012"));
}

void ReceiptVerificationTest::secretIsMadeOnceAndTravelsWithTheBook() {
    const QByteArray secret = BookSecret();
    // The first call makes the secret and stores it as a single row; the upgrade run again
    // afterwards keeps that row and returns the same secret.
    QCOMPARE(secret.size(), BookSecretBytes);
    QCOMPARE(TestAppDir::value("select count(*) from xt_booksecret"), QString("1"));
    UpgradeSchema();
    QCOMPARE(BookSecret(), secret);

    // A backup carries the same secret, so codes printed before a restore stay genuine.
    const QString backup = QDir(m_app->path()).filePath("copy.bak");
    // The backup is encrypted with the same password, reopened as a separate connection, and its
    // hex-stored secret is compared to the live one.
    BackupDatabase(ShareDM1->ShareConn, backup, TestAppDir::password());
    DbConnection copy;
    copy.openFile(backup, TestAppDir::password());
    QCOMPARE(QByteArray::fromHex(TestAppDir::rows(copy, "select secret from xt_booksecret").toLatin1()),
             secret);
    copy.close();

    // Another book has another secret.
    m_app.reset();
    m_app = std::make_unique<TestAppDir>();
    UpgradeSchema();
    QCOMPARE(BookSecret().size(), BookSecretBytes);
    QVERIFY(BookSecret() != secret);
}

void ReceiptVerificationTest::verificationIsLogged() {
    storeReceipt(7, "0000012", "2026-03-05", "10");
    // One readable, genuine check and one unreadable text are logged; the unreadable one stores an
    // empty bill code and billid 0.
    LogReceiptVerification(VerifyReceiptText(codeOf("0000012", QDate(2026, 3, 5), 1000)));
    LogReceiptVerification(VerifyReceiptText("garbage"));
    QCOMPARE(TestAppDir::rows("select opname,opcontent,billcode,billid,logflag from xt_log order by logid"),
             QString("管理员|【验证】单据|0000012|7|1;管理员|【验证】单据||0|1"));
    // After both rows are added, VerifyLogChain must still report the log chain as intact.
    QVERIFY(VerifyLogChain().intact);
}

QTEST_GUILESS_MAIN(ReceiptVerificationTest)
#include "ReceiptVerificationTest.moc"
