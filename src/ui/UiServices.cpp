/*
 * Routes every message, question, input box, file dialog, launch and termination through one
 * service object. current() gives the installed object, or else a function-local QtUiServices made
 * on first use. Each free function picks a Kind and a caption and passes the call on, turning an
 * OK or Yes answer into true where it returns a bool. OpenWithSystem also shows a notice naming
 * the target when the launch fails.
 */
#include "ui/UiServices.h"

#include "data/Globals.h"
#include "ui/QtUiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// Not owned. install(nullptr) sets it back to null, so that current() falls back to the Qt
// services.
UiServices *installed = nullptr;
}

UiServices &UiServices::current() {
    if (installed)
        return *installed;
    // Built only on the first call that finds nothing installed. A test that installs its own
    // object before any call never creates it.
    static QtUiServices qtServices;
    return qtServices;
}

void UiServices::install(UiServices *services) {
    installed = services;
}

void ShowInfo(const QString &text) {
    UiServices::current().message(UiServices::Kind::Info, InfoCaption, text);
}

void ShowError(const QString &text) {
    UiServices::current().message(UiServices::Kind::Error, AppTitle, text);
}

bool AskYesNo(const QString &text) {
    // Only Yes gives true; No and Cancel both give false.
    return UiServices::current().question(UiServices::Kind::YesNo, QuestionCaption, text) ==
           UiServices::Answer::Yes;
}

UiServices::Answer AskYesNoCancel(const QString &text) {
    return UiServices::current().question(UiServices::Kind::YesNoCancel, QuestionCaption, text);
}

bool MayLeaveUnsaved(const QString &question, const std::function<bool()> &save) {
    switch (AskYesNoCancel(question)) {
    case UiServices::Answer::Yes:
        // The caller's save decides: a failed save keeps the user where they are.
        return save();
    case UiServices::Answer::No:
        return true;
    case UiServices::Answer::Cancel:
        // Cancel, and any other answer, falls through to false, so the caller stays.
        break;
    }
    return false;
}

bool AskOkCancel(const QString &text) {
    return UiServices::current().question(UiServices::Kind::OkCancel, QuestionCaption, text) ==
           UiServices::Answer::Yes;
}

bool AskConfirm(const QString &caption, const QString &text) {
    return UiServices::current().question(UiServices::Kind::Confirm, caption, text) ==
           UiServices::Answer::Yes;
}

bool InputBox(const QString &caption, const QString &prompt, QString &value) {
    return UiServices::current().input(caption, prompt, value);
}

QString OpenFileName(const QString &caption, const QString &directory, const QString &filter) {
    return UiServices::current().fileName(UiServices::Kind::OpenFile, caption, directory, filter);
}

QString SaveFileName(const QString &caption, const QString &directory, const QString &filter) {
    return UiServices::current().fileName(UiServices::Kind::SaveFile, caption, directory, filter);
}

QString OpenTargetName(const QString &documentFolderOrUrl) {
    const QFileInfo file(documentFolderOrUrl);
    // A scheme must have more than one letter to count as a web address. A drive letter therefore
    // doesn't count: "C:/docs/a.txt" has the one-letter scheme "c" and yields "a.txt".
    if (QUrl(documentFolderOrUrl).scheme().size() > 1 || file.isDir())
        return QDir::toNativeSeparators(documentFolderOrUrl); // a web page, a folder: whole
    return file.fileName();
}

bool OpenWithSystem(const QString &documentFolderOrUrl) {
    // An empty target is refused before any launch, and no message is shown.
    if (documentFolderOrUrl.isEmpty())
        return false;
    if (UiServices::current().launch(UiServices::Kind::Open, documentFolderOrUrl, {}))
        return true;
    ShowInfo(QStringLiteral("无法打开") + OpenTargetName(documentFolderOrUrl) +
             QStringLiteral("：没有找到可以打开它的程序。"));
    return false;
}

bool StartProgram(const QString &program, const QStringList &arguments) {
    return UiServices::current().launch(UiServices::Kind::Start, program, arguments);
}

void TerminateProgram(int exitCode) {
    UiServices::current().terminateProcess(exitCode);
}
