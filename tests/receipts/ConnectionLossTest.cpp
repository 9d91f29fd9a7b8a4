// A seat whose connection to the server is gone (the server restarted, an administrator ended
// the session) between opening the entry window and saving: the save says so and offers to
// connect again; after that the receipt saves, once.
#include "EntryPage.h"
#include "GuiFixture.h"
#include "TestServer.h"

#include "app/Main.h"
#include "data/BookReconnect.h"
#include "data/DbConnection.h"
#include "data/Globals.h"
#include "receipts/ReceiptGridLayout.h"
#include "receipts/Ss_sale.h"
#include "ui/CommandGuard.h"
#include "ui/ReconnectOffer.h"

#include <QApplication>

namespace {

QWidget *focused() {
    return QApplication::focusWidget();
}

// Ends every other session on the book, as a restarted server or an administrator does, and
// waits until they are gone.
void endOtherSessions() {
    DbConnection admin;
    admin.setConnectionString(ConnString);
    admin.open();
    admin.executeNative(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                                       "where datname=current_database() and pid<>pg_backend_pid()"));
}

const QString SaveFailedQuestion = QStringLiteral("保存新增失败！\r\n") + ReconnectQuestion;

} // namespace

class ConnectionLossTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveAfterTheLossAsksThenSavesOnce();
    void declinedReconnectAsksAgainAtTheNextCommand();

private:
    // Types a one-line receipt into the entry window.
    void typeReceipt();
    QString receiptCount() { return TestAppDir::value(QStringLiteral("select count(*) from ss_sale")); }

    std::unique_ptr<GuiFixture> m_fx;
    std::unique_ptr<EntryPage> m_page;
};

void ConnectionLossTest::init() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no test server: only a server connection can be lost");
    m_fx = std::make_unique<GuiFixture>();
    TForm_Main *main = m_fx->mainWindow();
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    auto *form = qobject_cast<TForm_SS_Sale *>(main->activeChild());
    QVERIFY(form);
    m_page = std::make_unique<EntryPage>(form);
}

void ConnectionLossTest::cleanup() {
    m_page.reset();
    m_fx.reset();
}

void ConnectionLossTest::typeReceipt() {
    m_page->focus(QStringLiteral("BoxCompany"));
    GuiFixture::type(focused(), QStringLiteral("甲公司"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    m_page->goToCell(1, 1);
    GuiFixture::type(focused(), QStringLiteral("X1"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    m_page->goToCell(m_page->column(GridKey::Quantity), 1);
    GuiFixture::type(focused(), QStringLiteral("2"));
    GuiFixture::pressEnter(focused());
    GuiFixture::type(focused(), QStringLiteral("3"));
    GuiFixture::pressEnter(focused());
}

void ConnectionLossTest::saveAfterTheLossAsksThenSavesOnce() {
    typeReceipt();
    endOtherSessions();

    m_fx->answerNext(UiServices::Answer::Yes);
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList({SaveFailedQuestion, ReconnectedText}));
    QCOMPARE(m_page->savedSaleId(), 0);
    QVERIFY(m_page->canSave());
    QCOMPARE(receiptCount(), QStringLiteral("0"));

    m_fx->ui.clear();
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QVERIFY(m_page->savedSaleId() > 0);
    QCOMPARE(receiptCount(), QStringLiteral("1"));
    QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from ss_saledetail")), QStringLiteral("1"));
    QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from xt_log where logflag=1")),
             QStringLiteral("1"));
}

void ConnectionLossTest::declinedReconnectAsksAgainAtTheNextCommand() {
    typeReceipt();
    endOtherSessions();

    m_fx->answerNext(UiServices::Answer::No);
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList({SaveFailedQuestion}));
    QVERIFY(BookConnectionLost());

    // Any other command: the same question in place of its error.
    m_fx->ui.clear();
    m_fx->answerNext(UiServices::Answer::Yes);
    QVERIFY(!RunCommand([] { TestAppDir::value(QStringLiteral("select count(*) from aa_goods")); }));
    QCOMPARE(m_fx->ui.texts(), QStringList({ReconnectQuestion, ReconnectedText}));
    QVERIFY(!BookConnectionLost());

    m_fx->ui.clear();
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(receiptCount(), QStringLiteral("1"));
}

QTEST_MAIN(ConnectionLossTest)
#include "ConnectionLossTest.moc"
