// The service seam as forms use it: what they show is recorded, questions are answered in order.
#include "ScriptedUiServices.h"

#include "ui/QtTranslations.h"
#include "ui/QtUiServices.h"
#include "ui/UiServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test case, and a slot ending in _data supplies the table of
// rows for the slot of the same name, which then runs once per row.
class UiServicesTest : public QObject {
    Q_OBJECT

private slots:
    void messagesAreRecordedWithCaptionAndKind();
    void answersAreUsedInOrder();
    void uninstallReturnsToTheDesktopServices();
    void qtDialogsSpeakChinese();
    void failedOpenSaysSo_data();
    void failedOpenSaysSo();
    void desktopOpenerTellsFailure_data();
    void desktopOpenerTellsFailure();
};

// Creating ScriptedUiServices makes it the current services, so the free ShowInfo and ShowError
// calls are recorded, not displayed. Info messages get the caption 提示, while errors carry the
// program title.
void UiServicesTest::messagesAreRecordedWithCaptionAndKind() {
    ScriptedUiServices ui;
    ShowInfo("保存成功！");
    ShowError("磁盘已满");
    QCOMPARE(ui.shown().size(), 2);
    QCOMPARE(ui.shown()[0].kind, UiServices::Kind::Info);
    QCOMPARE(ui.shown()[0].caption, QString("提示"));
    QCOMPARE(ui.shown()[0].text, QString("保存成功！"));
    QCOMPARE(ui.shown()[1].kind, UiServices::Kind::Error);
    QCOMPARE(ui.shown()[1].caption, QString("Quillo收据打印软件8.0"));
}

// Each question is recorded as one shown entry in call order (0 YesNo, 1 OkCancel, 2 YesNoCancel,
// 3 and 4 the inputs, 5 SaveFile), and each takes the next scripted answer of its kind. A Yes
// answer makes AskOkCancel return true.
void UiServicesTest::answersAreUsedInOrder() {
    ScriptedUiServices ui;
    ui.answer(UiServices::Answer::No);
    ui.answer(UiServices::Answer::Yes);
    ui.answer(UiServices::Answer::Cancel);
    ui.answerInput("新名称");
    ui.cancelInput();
    ui.answerFileName("/tmp/out.xlsx");
    ui.answerLaunch(true);

    QVERIFY(!AskYesNo("确定要删除吗？"));
    QVERIFY(AskOkCancel("继续吗？"));
    QCOMPARE(AskYesNoCancel("保存修改吗？"), UiServices::Answer::Cancel);
    QString value = "旧名称";
    QVERIFY(InputBox("改名", "名称：", value));
    QCOMPARE(value, QString("新名称"));
    // A cancelled input returns false and leaves the value as the previous answer set it.
    QVERIFY(!InputBox("改名", "名称：", value));
    QCOMPARE(value, QString("新名称"));
    QCOMPARE(SaveFileName("导出Excel", QString(), "*.xlsx"), QString("/tmp/out.xlsx"));
    QVERIFY(OpenWithSystem("/tmp/自述文件.txt"));

    QCOMPARE(ui.shown()[0].caption, QString("询问"));
    QCOMPARE(ui.shown()[0].kind, UiServices::Kind::YesNo);
    QCOMPARE(ui.shown()[2].kind, UiServices::Kind::YesNoCancel);
    QCOMPARE(ui.shown()[5].kind, UiServices::Kind::SaveFile);
    QCOMPARE(ui.launches(), QList<QStringList>{QStringList{"/tmp/自述文件.txt"}});
    // Zero pending answers proves every scripted answer, including the launch result, was consumed
    // exactly once.
    QCOMPARE(ui.pendingAnswers(), 0);
}

// Only the pointer is compared after the scope closes; destroying the scripted services must
// reinstall a different current instance.
void UiServicesTest::uninstallReturnsToTheDesktopServices() {
    UiServices *scripted = nullptr;
    {
        ScriptedUiServices ui;
        scripted = &UiServices::current();
        QCOMPARE(scripted, static_cast<UiServices *>(&ui));
    }
    QVERIFY(&UiServices::current() != scripted);
}

void UiServicesTest::qtDialogsSpeakChinese() {
    // The file dialogs and context menus Qt draws itself speak Chinese: 查找范围 for Look in.
    QVERIFY(InstallQtTranslations());
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    QCOMPARE(lookIn, QStringLiteral("查找范围："));
}

// Document rows show only the file name in the message, while folder and web targets appear in
// full.
void UiServicesTest::failedOpenSaysSo_data() {
    QTest::addColumn<QString>("target"); // "{dir}" stands for an existing folder
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("shown"); // the message, none when it opened
    const QString tail = "：没有找到可以打开它的程序。";
    QTest::newRow("document") << "/opt/quillo/自述文件.txt" << false << "无法打开自述文件.txt" + tail;
    QTest::newRow("folder") << "{dir}" << false << "无法打开{dir}" + tail;
    QTest::newRow("web page") << "https://example.org/help/faq.html" << false
                              << "无法打开https://example.org/help/faq.html" + tail;
    QTest::newRow("opened") << "/opt/quillo/自述文件.txt" << true << QString();
}

void UiServicesTest::failedOpenSaysSo() {
    QFETCH(QString, target);
    QFETCH(bool, opened);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    // The target keeps Qt's separators, but the expected message uses native ones, so the folder
    // row holds on Windows too.
    target.replace("{dir}", dir.path());
    shown.replace("{dir}", QDir::toNativeSeparators(dir.path()));
    ScriptedUiServices ui;
    ui.answerLaunch(opened);
    QCOMPARE(OpenWithSystem(target), opened);
    QCOMPARE(ui.launches(), QList<QStringList>{QStringList{target}});
    // The launch itself adds one shown entry, and a failure adds the Info message after it.
    QCOMPARE(ui.shown().size(), opened ? 1 : 2);
    if (!opened) {
        QCOMPARE(ui.shown()[1].kind, UiServices::Kind::Info);
        QCOMPARE(ui.shown()[1].caption, QString("提示"));
        QCOMPARE(ui.shown()[1].text, shown);
    }
}

// Together these rows require launch to wait long enough to see an opener fail after two seconds,
// yet still return true well before a nine-second foreground program ends.
void UiServicesTest::desktopOpenerTellsFailure_data() {
    QTest::addColumn<QString>("opener"); // the body of xdg-open; none: not installed
    QTest::addColumn<bool>("opened");
    QTest::newRow("opened") << "exit 0" << true;
    QTest::newRow("no program for the type") << "echo 'no method available' >&2; exit 4" << false;
    QTest::newRow("no desktop tool") << "exit 3" << false;
    QTest::newRow("slow to find nothing") << "sleep 2; exit 4" << false;
    QTest::newRow("program runs in the foreground") << "sleep 9" << true;
    QTest::newRow("xdg-open not installed") << QString() << false;
}

void UiServicesTest::desktopOpenerTellsFailure() {
    QFETCH(QString, opener);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    const QString document = bin.filePath("自述文件.txt");
    QFile(document).open(QIODevice::WriteOnly);
    if (!opener.isEmpty()) {
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            ("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/asked\"\n" + opener + "\n").toUtf8());
        script.close();
        // Owner read and execute are enough for the shell to run the script from the temporary
        // folder.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/bin:/usr/bin:/does-not-exist");
    if (opener.isEmpty())
        qputenv("PATH", QFile::encodeName(bin.path()));
    QtUiServices desktop;
    QElapsedTimer took;
    took.start();
    const bool result = desktop.launch(UiServices::Kind::Open, document, {});
    // PATH is restored before any QCOMPARE, because a failing comparison returns from the test and
    // would otherwise leave it changed.
    qputenv("PATH", path);
    QCOMPARE(result, opened);
    QVERIFY(took.elapsed() < 7000); // a program in the foreground does not hold the window
    if (!opener.isEmpty()) {
        QFile asked(bin.filePath("asked"));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        // The document path must reach the opener unchanged as its single argument, Chinese name
        // included.
        QCOMPARE(QString::fromUtf8(asked.readAll()), document);
    }
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UiServicesTest)
#include "UiServicesTest.moc"
