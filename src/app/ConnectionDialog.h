#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct ServerChoice;

// "数据库连接": which receipt book the program opens. 本机数据文件 (the file in the program
// folder) or 数据库服务器 with its address, port, database, user, password and SSL mode.
// "测试连接" connects to the choice and says what it found; "确定" reconnects the program to
// the chosen book and keeps the choice in quillo-connection.ini (never the password); a choice
// that does not open keeps the book that was open. Under the main window the work windows are
// closed first (a window that stays open keeps the book that was open); the login it was opened
// from then takes an operator of the new book. "复制到服务器"
// (administrators, after a login) copies the open file into the empty server database of the choice.
class TForm_Connection : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_Connection)

public:
    explicit TForm_Connection(QWidget *parent = nullptr);

    QRadioButton *FileChoice;
    QRadioButton *ServerChoiceButton;
    QLineEdit *HostEdit;
    QLineEdit *PortEdit;
    QLineEdit *DatabaseEdit;
    QLineEdit *UserEdit;
    QLineEdit *PasswordEdit;
    QComboBox *SslBox;
    QPushButton *TestButton;
    QPushButton *CopyButton;
    QPushButton *OkButton;
    QPushButton *CancelButton;

    // The connection string of the choice as it stands (with the password typed).
    QString chosenConnString() const;
    // Whether 确定 changed the open book.
    bool bookChanged() const { return m_changed; }

public slots:
    void TestClick();
    void CopyClick();
    void OkClick();

private:
    void updateFields();
    ServerChoice serverChoice() const;
    bool m_changed = false;
};

// What a connection to the string finds, in the operator's words: the book opens; or why not
// (wrong password, unreachable host, a database of another program, an empty database).
// Returns true when the book opens.
bool ProbeBook(const QString &connString, QString *finding);

// Connects to the book start-up chose (ConnectDatabase). When the server chosen in
// quillo-connection.ini cannot be reached, or is no book of the program, it says why and opens
// 数据库连接 until a book opens (true) or the operator cancels (false), so that a server gone
// for good never locks the operator out of the file. Errors of the file raise as before.
bool ConnectChosenBook();
