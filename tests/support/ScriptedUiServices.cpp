/*
 * Stands in for UiServices. Every call records a Shown entry, and each call that needs an answer
 * takes the next one from a single FIFO shared by questions, input boxes, file dialogs and
 * launches. Because the queue holds untyped QVariants, answers must be queued in the order the
 * program will ask for them. Construction installs this object; destruction uninstalls it and then
 * fails the test if any answers remain.
 */
#include "ScriptedUiServices.h"

#include <QTest>

ScriptedUiServices::ScriptedUiServices() {
    UiServices::install(this);
}

// Uninstalls first, so the program stops calling this object before the leftover check.
ScriptedUiServices::~ScriptedUiServices() {
    UiServices::install(nullptr);
    if (!m_answers.isEmpty())
        QTest::qFail(
            qPrintable(QStringLiteral("%1 queued answer(s) were never asked for").arg(m_answers.size())),
            __FILE__, __LINE__);
}

QStringList ScriptedUiServices::texts() const {
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.text);
    return out;
}

// An empty queue fails the test and returns an invalid QVariant, which each caller turns into its
// own cancel value.
QVariant ScriptedUiServices::takeAnswer(const QString &what) {
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected %1 without a queued answer").arg(what)), __FILE__,
                     __LINE__);
        return {};
    }
    return m_answers.dequeue();
}

void ScriptedUiServices::message(Kind kind, const QString &caption, const QString &text) {
    m_shown.append({kind, caption, text});
}

// answer() stores the Answer as an int. An invalid QVariant from an empty queue becomes
// Answer::Cancel.
UiServices::Answer ScriptedUiServices::question(Kind kind, const QString &caption, const QString &text) {
    m_shown.append({kind, caption, text});
    const QVariant a = takeAnswer(QStringLiteral("question \"%1\"").arg(text));
    return a.isValid() ? static_cast<Answer>(a.toInt()) : Answer::Cancel;
}

// cancelInput() queues an invalid QVariant, so it and an empty queue both return false and leave
// value untouched.
bool ScriptedUiServices::input(const QString &caption, const QString &prompt, QString &value) {
    m_shown.append({Kind::Input, caption, prompt});
    const QVariant a = takeAnswer(QStringLiteral("input box \"%1\"").arg(prompt));
    if (!a.isValid())
        return false;
    value = a.toString();
    return true;
}

QStringList ScriptedUiServices::proposedFileNames() const {
    QStringList proposed;
    for (const Shown &s : m_shown)
        if (s.kind == Kind::OpenFile || s.kind == Kind::SaveFile)
            proposed << s.proposed;
    return proposed;
}

// The directory is recorded as the proposed name and the filter is ignored. An empty queue gives
// an empty path.
QString ScriptedUiServices::fileName(Kind kind, const QString &caption, const QString &directory,
                                     const QString &) {
    m_shown.append({kind, caption, QString(), directory});
    return takeAnswer(QStringLiteral("file dialog \"%1\"").arg(caption)).toString();
}

// Records the target as shown text and the command line as the target followed by its arguments:
// "viewer" with {"-p"} becomes {"viewer", "-p"}. An empty queue gives false.
bool ScriptedUiServices::launch(Kind kind, const QString &target, const QStringList &arguments) {
    m_shown.append({kind, QString(), target});
    m_launches.append(QStringList{target} + arguments);
    return takeAnswer(QStringLiteral("launch of \"%1\"").arg(target)).toBool();
}

// Only records the code for terminatedWith(); the process keeps running.
void ScriptedUiServices::terminateProcess(int exitCode) {
    m_shown.append({Kind::Terminate, QString(), QString::number(exitCode)});
    m_exitCode = exitCode;
}
