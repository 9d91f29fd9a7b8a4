#pragma once

#include "data/Globals.h"
#include "data/Sharedm2.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

// One benchmark run on several books (the file, a server), its report lines printed side by
// side: each run writes its lines ("what: figures") to the stream, captured per run; a line of
// the first run is followed on the same line by the figures the other runs gave for the same
// what. Lines of the first run only stay as they are; lines of the others only come last.
class SideBySide {
public:
    // From now on the stream writes into the run named column.
    void capture(QTextStream &stream, const QString &column) {
        stream.flush();
        m_runs.push_back({column, std::make_unique<QString>()});
        stream.setString(m_runs.back().text.get());
    }

    void print(QTextStream &to) const {
        if (m_runs.empty())
            return;
        QList<QStringList> lines;
        for (const Run &run : m_runs)
            lines.append(run.text->split(u'\n'));
        QList<QList<bool>> used;
        for (const QStringList &l : lines)
            used.append(QList<bool>(l.size(), false));
        for (const QString &line : std::as_const(lines[0])) {
            to << line;
            const QString what = whatOf(line);
            if (!what.isEmpty() && what != line) {
                for (qsizetype r = 1; r < lines.size(); ++r) {
                    const qsizetype i = find(lines[r], used[r], what);
                    if (i < 0)
                        continue;
                    used[r][i] = true;
                    to << "  ‖ " << m_runs[size_t(r)].column << ": " << lines[r][i].mid(what.size() + 2);
                }
            }
            to << '\n';
        }
        for (qsizetype r = 1; r < lines.size(); ++r)
            for (qsizetype i = 0; i < lines[r].size(); ++i)
                if (!used[r][i] && !lines[r][i].trimmed().isEmpty() && lines[r][i] != lines[0].value(i))
                    to << m_runs[size_t(r)].column << " only: " << lines[r][i] << '\n';
        to.flush();
    }

private:
    struct Run {
        QString column;
        std::unique_ptr<QString> text;
    };
    // What a figure line measures: its text before the first ": ".
    static QString whatOf(const QString &line) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        return colon < 0 ? QString() : line.left(colon);
    }
    static qsizetype find(const QStringList &lines, const QList<bool> &used, const QString &what) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!used[i] && whatOf(lines[i]) == what)
                return i;
        return -1;
    }

    std::vector<Run> m_runs;
};

// The main of a benchmark on the book in a folder: "DIR" measures that book; "DIR --server
// CONN" measures it and then the book on the server, and prints both side by side. The folder
// becomes the program folder (AppDir); measure gets the connection string of each book.
// Returns the exit code (2 with the usage on wrong arguments, 1 when a measurement fails).
inline int MeasureBooks(QTextStream &out, const QStringList &args, const QString &program,
                        const std::function<void(const QString &connString)> &measure) {
    const bool withServer = args.size() == 3 && args[1] == QStringLiteral("--server");
    if (args.size() != 1 && !withServer) {
        QTextStream(stderr)
            << "usage: " << program
            << " DIR [--server \"Provider=PostgreSQL;…\"] (books made by quillo-bench generate)\n";
        return 2;
    }
    SideBySide table;
    try {
        AppDir = QDir(args[0]).absolutePath();
        if (withServer)
            table.capture(out, QStringLiteral("file"));
        measure(BuildConnString(AppDir));
        if (withServer) {
            table.capture(out, QStringLiteral("server"));
            measure(args[2]);
            QTextStream console(stdout);
            table.print(console);
        }
    } catch (const std::exception &e) {
        out.flush();
        QTextStream(stderr) << "failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
