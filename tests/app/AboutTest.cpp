// The About dialog: its version text, its look and its link to the help pages.
#include "ScriptedUiServices.h"
#include "TestAppDir.h"

#include "app/About.h"
#include "data/Globals.h"

#include <QLabel>
#include <QTest>

// Qt Test fills a table in each _data slot and runs the matching slot once for each row.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void versionText_data();
    void versionText();
    void versionFromText_data();
    void versionFromText();
    void dialogShowsTheProgramVersion();
    void helpLink_data();
    void helpLink();
};

// The last part is padded with zeros to four digits (7 becomes 0007), and a longer one such as
// 38426 is kept. A fixed build suffix in parentheses follows.
void AboutTest::versionText_data() {
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<QString>("text");
    QTest::newRow("file version of a release")
        << QList<int>{8, 0, 5164, 38426} << "8.0.5164.38426(Build2014022001)";
    QTest::newRow("build padded to four digits") << QList<int>{8, 0, 0, 7} << "8.0.0.0007(Build2014022001)";
    QTest::newRow("build zero") << QList<int>{8, 0, 0, 0} << "8.0.0.0000(Build2014022001)";
    QTest::newRow("four digits kept") << QList<int>{8, 1, 2, 1234} << "8.1.2.1234(Build2014022001)";
}

void AboutTest::versionText() {
    QFETCH(QList<int>, parts);
    QFETCH(QString, text);
    QCOMPARE(AboutVersionText(parts[0], parts[1], parts[2], parts[3]), text);
}

void AboutTest::versionFromText_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("four parts") << "8.0.5164.38426"
                                << "8.0.5164.38426(Build2014022001)";
    QTest::newRow("three parts") << "8.0.0"
                                 << "8.0.0.0000(Build2014022001)";
    QTest::newRow("one part") << "9"
                              << "9.0.0.0000(Build2014022001)";
    QTest::newRow("no version") << ""
                                << "()(Build2014022001)";
    QTest::newRow("unreadable") << "8.x"
                                << "8.0.0.0(Build2014022001)";
    QTest::newRow("too many parts") << "1.2.3.4.5"
                                    << "8.0.0.0(Build2014022001)";
}

void AboutTest::versionFromText() {
    QFETCH(QString, version);
    QFETCH(QString, text);
    QCOMPARE(AboutVersionText(version), text);
}

void AboutTest::dialogShowsTheProgramVersion() {
    // Checks the version against the one the build passes in first, so the label check below
    // compares with the same value.
    QCOMPARE(ProgramVersion(), QString(QUILLO_EXPECTED_VERSION)); // the CMake project version
    TFrm_About about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QString("关于..."));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QCOMPARE(about.findChild<QLabel *>("Label4")->text(),
             "版本：" + AboutVersionText(QString(QUILLO_EXPECTED_VERSION)));
    const QLabel *picture = about.findChild<QLabel *>("Image1");
    QVERIFY(picture);
    const QImage image = picture->pixmap().toImage();
    QVERIFY(!image.isNull());
    // A non-transparent centre pixel shows the picture is actually drawn, not an empty pixmap of
    // the right size.
    QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2).alpha() > 0);

    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

void AboutTest::helpLink_data() {
    QTest::addColumn<bool>("opened");
    QTest::newRow("opened") << true;
    QTest::newRow("no program to open it") << false;
}

void AboutTest::helpLink() {
    QFETCH(bool, opened);
    // TestAppDir provides AppDir for the help page path. ScriptedUiServices records launches and
    // shown messages, and answerLaunch sets whether the launch succeeds.
    TestAppDir app;
    ScriptedUiServices ui;
    ui.answerLaunch(opened);

    TFrm_About about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.findChild<QLabel *>("Label3"), Qt::LeftButton);

    const QString page = AppDir + "/help/index.html";
    QCOMPARE(ui.launches(), QList<QStringList>{QStringList{page}});
    // The first shown entry is of the Open kind either way. A failed launch adds an Info message
    // naming the file.
    QCOMPARE(ui.shown()[0].kind, UiServices::Kind::Open);
    if (opened) {
        QCOMPARE(ui.shown().size(), 1);
    } else {
        QCOMPARE(ui.shown().size(), 2);
        QCOMPARE(ui.shown()[1].kind, UiServices::Kind::Info);
        QCOMPARE(ui.shown()[1].text, QString("无法打开index.html：没有找到可以打开它的程序。"));
    }
    // The dialog stays open whether or not the page opened.
    QVERIFY(about.isVisible());
}

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
