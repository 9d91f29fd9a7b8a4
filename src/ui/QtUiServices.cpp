/*
 * Shows the program's dialogs and opens files and programs through Qt, with the button texts in
 * Chinese. Every dialog is modal and its parent is the active window. question maps the button
 * clicked to Yes, No or Cancel, with Escape on the choice that backs out. launch either starts a
 * program detached or opens a file or address; on Unix desktops other than macOS it opens through
 * xdg-open, to learn whether anything opened it. terminateProcess ends the process at once.
 */
#include "ui/QtUiServices.h"

#include "data/Globals.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

namespace {
QWidget *parentWindow() {
    // With no active window the dialog has no parent.
    return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(UiServices::Kind kind) {
    switch (kind) {
    case UiServices::Kind::Warning:
        return QMessageBox::Warning;
    case UiServices::Kind::Error:
        return QMessageBox::Critical;
    case UiServices::Kind::YesNo:
    case UiServices::Kind::YesNoCancel:
    case UiServices::Kind::OkCancel:
        return QMessageBox::Question;
    case UiServices::Kind::Confirm:
        return QMessageBox::NoIcon;
    // Every other kind, informational messages included, shows the information icon.
    default:
        return QMessageBox::Information;
    }
}
} // namespace

void QtUiServices::message(Kind kind, const QString &caption, const QString &text) {
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

UiServices::Answer QtUiServices::question(Kind kind, const QString &caption, const QString &text) {
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::NoButton, parentWindow());
    // The two-button kinds give only Yes or Cancel; Escape or closing the box counts as Cancel.
    if (kind == Kind::OkCancel || kind == Kind::Confirm) {
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == cancel ? Answer::Cancel : Answer::Yes;
    }
    // The "&" makes Y and N keyboard shortcuts for the two buttons.
    QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    QPushButton *cancel = nullptr;
    if (kind == Kind::YesNoCancel) {
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        // Without a cancel button, Escape answers No.
        box.setEscapeButton(no);
    }
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (cancel && box.clickedButton() == cancel)
        return Answer::Cancel;
    // Any outcome other than Yes or Cancel counts as No.
    return Answer::No;
}

bool QtUiServices::input(const QString &caption, const QString &prompt, QString &value) {
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // On cancel the caller's value is left as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString QtUiServices::fileName(Kind kind, const QString &caption, const QString &directory,
                               const QString &filter) {
    if (kind == Kind::SaveFile)
        return QFileDialog::getSaveFileName(parentWindow(), caption, directory, filter);
    return QFileDialog::getOpenFileName(parentWindow(), caption, directory, filter);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
namespace {
// xdg-open, unlike Qt's own way there, tells whether anything opened the target: it ends soon,
// and not with 0, when no program can (exit code 3 or 4). On a desktop without its own opener
// it runs the program it found in the foreground: still running after five seconds counts as
// opened, and the process is left to end on its own (never killed with this program).
bool openWithXdg(const QString &target) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // The process is on the heap because it may still run after this function returns.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({target});
    // xdg-open's output goes to this program's own standard output and error.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // A busy machine takes a second or more to find that nothing can open it; the window
    // keeps painting meanwhile.
    QEventLoop waiting;
    QTimer::singleShot(5000, &waiting, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &waiting, &QEventLoop::quit);
    // The loop keeps painting but takes no clicks or keys, so the operator cannot start something
    // else meanwhile.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // The running process deletes itself once it finishes.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    // Only a normal exit with code 0 counts as opened.
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}
} // namespace
#endif

bool QtUiServices::launch(Kind kind, const QString &target, const QStringList &arguments) {
    // Start runs a program with arguments and does not wait for it; every other kind opens the
    // target.
    if (kind == Kind::Start)
        return QProcess::startDetached(target, arguments);
    // An existing path becomes a file URL; anything else is read as the user would type it, so a
    // bare host name becomes a web address.
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return openWithXdg(url.isLocalFile() ? url.toLocalFile() : url.toString());
#else
    return QDesktopServices::openUrl(url);
#endif
}

void QtUiServices::terminateProcess(int exitCode) {
    // std::_Exit ends the process at once: no destructors, atexit handlers or Qt shutdown run.
    std::_Exit(exitCode);
}
