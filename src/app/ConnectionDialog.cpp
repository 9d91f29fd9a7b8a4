/*
 * Chooses, tests and switches the book the program uses. The dialog turns its radio buttons and
 * server fields into a connection string, and ProbeBook opens that string on its own DbConnection
 * and reports in words whether it is a usable book. OkClick switches only after the probe passes
 * and the choice is saved. It then sets the global ConnString and reconnects, and rolls back both
 * the string and the saved choice if connecting fails. ConnectChosenBook wraps start-up so that a
 * failing server leads into this dialog instead of ending the program.
 */
#include "app/ConnectionDialog.h"

#include "app/BookChoice.h"
#include "app/Main.h"
#include "data/BookCopy.h"
#include "data/BookReconnect.h"
#include "data/DatabaseFile.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/Globals.h"
#include "data/OperatorRights.h"
#include "data/Sharedm2.h"
#include "ui/CommandGuard.h"
#include "ui/Importprocess.h"
#include "ui/PasswordBox.h"
#include "ui/ServiceWindowLook.h"
#include "ui/UiServices.h"
#include "ui/Xt_myhint.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit *newEdit(QWidget *parent, const QString &name) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The SSL modes offered, as libpq names them; the first (empty) leaves libpq's default.
const char *const SslModes[] = {"", "disable", "prefer", "require", "verify-full"};

} // namespace

// The probe uses a separate connection, so the open book is untouched whatever it finds, and every
// DbError becomes the finding with a false result. On a server, an empty current schema is caught
// before the table check. That way an empty database gets the copy hint rather than a
// missing-table error.
bool ProbeBook(const QString &connString, QString *finding) {
    DbConnection connection;
    connection.setConnectionString(connString);
    try {
        connection.open();
        if (connection.isServer()) {
            DbQuery probe(connection);
            probe.open(QStringLiteral("select count(*) as n from information_schema.tables where "
                                      "table_schema=current_schema()"));
            if (probe.asInteger("n") == 0) {
                *finding =
                    QStringLiteral("连接成功，但数据库 %1 是空的：请先用“复制到服务器”把账本复制过去。")
                        .arg(DbConnection::parseConnectionString(connString).dataSource);
                return false;
            }
        }
        // Any DbError from the table check or the receipt count lands in the catch below, so the
        // success text is written only when both run through.
        CheckProgramTables(connection);
        DbQuery receipts(connection);
        receipts.open(QStringLiteral("select count(*) as n from ss_sale"));
        *finding = QStringLiteral("连接成功：%1，共有 %2 张单据。")
                       .arg(BookCaption(connString))
                       .arg(receipts.asInteger("n"));
        return true;
    } catch (const DbError &error) {
        *finding = error.message();
        return false;
    }
}

TForm_Connection::TForm_Connection(QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Connection"));
    setWindowTitle(QStringLiteral("数据库连接"));

    FileChoice = new QRadioButton(QStringLiteral("本机数据文件"), this);
    FileChoice->setObjectName(QStringLiteral("FileChoice"));
    ServerChoiceButton = new QRadioButton(QStringLiteral("数据库服务器"), this);
    ServerChoiceButton->setObjectName(QStringLiteral("ServerChoice"));

    HostEdit = newEdit(this, QStringLiteral("HostEdit"));
    PortEdit = newEdit(this, QStringLiteral("PortEdit"));
    DatabaseEdit = newEdit(this, QStringLiteral("DatabaseEdit"));
    UserEdit = newEdit(this, QStringLiteral("UserEdit"));
    PasswordEdit = NewPasswordBox(this, QStringLiteral("PasswordEdit"));
    PasswordEdit->setPlaceholderText(QStringLiteral("空：使用密码文件"));
    SslBox = new QComboBox(this);
    SslBox->setObjectName(QStringLiteral("SslBox"));
    // The empty mode is shown as 默认 but carries an empty string as item data. serverChoice reads
    // the data, so that empty string is what reaches the connection string.
    for (const char *mode : SslModes)
        SslBox->addItem(*mode ? QString::fromLatin1(mode) : QStringLiteral("默认"),
                        QString::fromLatin1(mode));

    auto *server = new QGroupBox(this);
    auto *form = new QFormLayout(server);
    form->addRow(QStringLiteral("服务器地址："), HostEdit);
    form->addRow(QStringLiteral("端口："), PortEdit);
    form->addRow(QStringLiteral("数据库："), DatabaseEdit);
    form->addRow(QStringLiteral("用户名："), UserEdit);
    form->addRow(QStringLiteral("密码："), PasswordEdit);
    form->addRow(QStringLiteral("SSL："), SslBox);

    TestButton = new QPushButton(QStringLiteral("测试连接"), this);
    TestButton->setObjectName(QStringLiteral("TestButton"));
    CopyButton = new QPushButton(QStringLiteral("复制到服务器"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(TestButton, &QPushButton::clicked, this, &TForm_Connection::TestClick);
    connect(CopyButton, &QPushButton::clicked, this, &TForm_Connection::CopyClick);
    connect(OkButton, &QPushButton::clicked, this, &TForm_Connection::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FileChoice, &QRadioButton::toggled, this, &TForm_Connection::updateFields);

    // Copying needs the open file and an administrator logged in to it.
    const bool copyAllowed = LoginOk && IsAdministrator() && ShareDM1 && ShareDM1->ShareConn.isOpen() &&
                             !ShareDM1->ShareConn.isServer();
    CopyButton->setVisible(copyAllowed);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(TestButton);
    buttons->addWidget(CopyButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FileChoice);
    layout->addWidget(ServerChoiceButton);
    layout->addWidget(server);
    layout->addLayout(buttons);

    const ServerChoice current = ServerChoiceOf(ConnString);
    const bool onServer = DbConnection::parseConnectionString(ConnString).server;
    (onServer ? ServerChoiceButton : FileChoice)->setChecked(true);
    HostEdit->setText(current.host);
    PortEdit->setText(current.port);
    DatabaseEdit->setText(current.database);
    UserEdit->setText(current.user);
    PasswordEdit->setText(current.password);
    // findData gives -1 for a mode not in the list, which the max turns into index 0, the default
    // entry.
    SslBox->setCurrentIndex(std::max(0, SslBox->findData(current.sslMode)));
    // toggled fires only when FileChoice changes state. Checking the server button leaves
    // FileChoice untouched, so the field states are set here explicitly.
    updateFields();
}

void TForm_Connection::updateFields() {
    const bool server = ServerChoiceButton->isChecked();
    for (QWidget *field : {static_cast<QWidget *>(HostEdit), static_cast<QWidget *>(PortEdit),
                           static_cast<QWidget *>(DatabaseEdit), static_cast<QWidget *>(UserEdit),
                           static_cast<QWidget *>(PasswordEdit), static_cast<QWidget *>(SslBox)})
        field->setEnabled(server);
    // Copying needs a server target, so the copy button is enabled only with the server choice.
    CopyButton->setEnabled(server);
}

ServerChoice TForm_Connection::serverChoice() const {
    ServerChoice choice;
    choice.host = HostEdit->text();
    choice.port = PortEdit->text();
    choice.database = DatabaseEdit->text();
    choice.user = UserEdit->text();
    choice.password = PasswordEdit->text();
    choice.sslMode = SslBox->currentData().toString();
    return choice;
}

QString TForm_Connection::chosenConnString() const {
    if (FileChoice->isChecked())
        return BuildConnString(AppDir);
    return ServerConnString(serverChoice());
}

void TForm_Connection::TestClick() {
    if (ServerChoiceButton->isChecked() && DatabaseEdit->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入数据库名称！"));
        return;
    }
    QString finding;
    ShowWaitBanner(QStringLiteral("正在连接，请稍候……"));
    ProbeBook(chosenConnString(), &finding);
    HideWaitBanner();
    ShowInfo(finding);
}

void TForm_Connection::CopyClick() {
    // The lambda below captures by reference; that holds because RunCommand runs it and returns
    // before this function does.
    const QString target = ServerConnString(serverChoice());
    if (DatabaseEdit->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入数据库名称！"));
        return;
    }
    if (!AskYesNo(
            QStringLiteral("把本机数据文件中的全部数据复制到服务器上的数据库 %1 吗？\n本机数据文件保持不变。")
                .arg(DatabaseEdit->text().trimmed())))
        return;
    RunCommand([&] {
        DbConnection server;
        server.setConnectionString(target);
        server.open();
        BookCopyResult result;
        {
            // The progress feed is destroyed when its scope closes, before the result message is
            // shown.
            ProgressWindowFeed progress;
            result = CopyBookToServer(ShareDM1->ShareConn, server, std::ref(progress));
        }
        ShowInfo(BookCopyDoneMessage(result));
    });
}

void TForm_Connection::OkClick() {
    if (ServerChoiceButton->isChecked() && DatabaseEdit->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入数据库名称！"));
        return;
    }
    const QString chosen = chosenConnString();
    // Picking the book already open accepts without probing or reconnecting, and bookChanged stays
    // false.
    if (chosen == ConnString) {
        accept();
        return;
    }
    // The choice is proved first: one that does not open keeps the book that was open.
    QString finding;
    if (!ProbeBook(chosen, &finding)) {
        ShowInfo(QStringLiteral("无法使用所选的数据库，仍使用原来的数据库。\n") + finding);
        return;
    }
    QString error;
    // The choice is saved before reconnecting. Each later failure writes the previous string back,
    // so the saved choice and ConnString agree again.
    if (!SaveBookChoice(AppDir, chosen, &error)) {
        ShowInfo(error);
        return;
    }
    // Under the main window the work windows hold the open book's rows and queries: they are
    // closed first (each asks what its close asks), and the connection is opened again in
    // place, so that the windows the program keeps (the main window's) stay valid.
    if (MainShown) {
        TForm_Main *main = nullptr;
        // The last TForm_Main among the top-level widgets is used; without one, no windows are
        // closed and the switch goes on.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TForm_Main *>(widget))
                main = found;
        // closeWorkWindows stops at the first window that refuses. The windows before it are
        // already closed, but the book is not changed.
        if (main && !main->closeWorkWindows()) {
            QString ignored;
            SaveBookChoice(AppDir, ConnString, &ignored);
            ShowInfo(QStringLiteral("有窗口没有关闭，仍使用原来的数据库。"));
            return;
        }
    }
    const QString previous = ConnString;
    // Once the main window has shown, the connection is reopened in place with ReconnectDatabase;
    // before that, ConnectDatabase opens it.
    auto connect = [] {
        if (MainShown)
            ReconnectDatabase();
        else
            ConnectDatabase();
    };
    const bool reconnected = RunCommand([&] {
        ConnString = chosen;
        connect();
    });
    if (!reconnected) {
        ConnString = previous;
        QString ignored;
        SaveBookChoice(AppDir, previous, &ignored);
        // Reconnecting to the previous book is guarded too. If that fails, the error is only
        // shown, and the dialog stays open without m_changed.
        RunCommand(connect);
        return;
    }
    m_changed = true;
    accept();
}

bool ConnectChosenBook() {
    try {
        ConnectDatabase();
        return true;
    } catch (const DbError &error) {
        if (!DbConnection::parseConnectionString(ConnString).server)
            throw;
        ShowInfo(error.message() + QStringLiteral("\n请在“数据库连接”中检查服务器，或改用本机数据文件。"));
    }
    // In the usual path the operator corrects the server and presses 确定, and OkClick reconnects,
    // so the open connection returns true. If the string was unchanged, OkClick accepts without
    // connecting, so ConnectDatabase is tried here, and its failure reopens the dialog. Cancel
    // returns false.
    for (;;) {
        TForm_Connection dialog;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (ShareDM1 && ShareDM1->ShareConn.isOpen())
            return true;
        if (RunCommand([] { ConnectDatabase(); }))
            return true;
    }
}
