#include "data/JetDialect.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/NumberText.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <cmath>
#include <optional>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {
// Set when a translation writes the clock's moment into the text: such a text holds only for
// the moment it was made, and is not kept.
thread_local bool momentWritten = false;
} // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Tokens

struct Token {
    enum Kind { Space, Word, Number, String, Date, Punct };
    Kind kind;
    QString text;

    bool isWord(QLatin1StringView w) const {
        return kind == Word && text.compare(w, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(QChar c) const { return kind == Punct && text.size() == 1 && text[0] == c; }
};

using Tokens = QList<Token>;

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_' || c.unicode() > 0x7f;
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 0x7f;
}

QString singleQuoted(const QString &content) {
    QString out = content;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// A #…# literal as ISO text: #2014-2-5# and #2014/02/05# give '2014-02-05'.
QString dateLiteral(const QString &inside) {
    const QDateTime moment = ParseDateText(inside.trimmed());
    if (!moment.isValid())
        return singleQuoted(inside.trimmed());
    const bool hasTime = inside.contains(u':');
    return singleQuoted(hasTime ? DateTimeText(moment) : DateText(moment.date()));
}

Tokens tokenize(const QString &sql) {
    Tokens tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            tokens.append({Token::Space, sql.mid(start, i - start)});
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.append({Token::String, sql.mid(start, i - start)});
        } else if (c == u'"') {
            // Jet reads a double-quoted text as a string literal.
            QString content;
            ++i;
            while (i < n) {
                if (sql[i] == u'"') {
                    if (i + 1 < n && sql[i + 1] == u'"') {
                        content += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                content += sql[i++];
            }
            tokens.append({Token::String, singleQuoted(content)});
        } else if (c == u'[') {
            while (i < n && sql[i] != u']')
                ++i;
            if (i < n)
                ++i;
            tokens.append({Token::Word, sql.mid(start, i - start)});
        } else if (c == u'#') {
            const qsizetype close = sql.indexOf(u'#', i + 1);
            bool looksLikeDate = close > i + 1;
            for (qsizetype k = i + 1; looksLikeDate && k < close; ++k) {
                const QChar d = sql[k];
                looksLikeDate = d.isDigit() || d == u'-' || d == u'/' || d == u':' || d == u' ';
            }
            if (looksLikeDate) {
                tokens.append({Token::Date, dateLiteral(sql.mid(i + 1, close - i - 1))});
                i = close + 1;
            } else {
                tokens.append({Token::Punct, QString(c)});
                ++i;
            }
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype k = i + 1;
                if (k < n && (sql[k] == u'+' || sql[k] == u'-'))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    i = k;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            tokens.append({Token::Number, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            tokens.append({Token::Word, sql.mid(start, i - start)});
        } else {
            tokens.append({Token::Punct, QString(c)});
            ++i;
        }
    }
    return tokens;
}

QString join(const Tokens &tokens, qsizetype from = 0, qsizetype to = -1) {
    if (to < 0)
        to = tokens.size();
    QString out;
    for (qsizetype i = from; i < to; ++i)
        out += tokens[i].text;
    return out;
}

// Index of the next token that is not white space, starting at i (tokens.size() if none).
qsizetype nextSignificant(const Tokens &tokens, qsizetype i) {
    while (i < tokens.size() && tokens[i].kind == Token::Space)
        ++i;
    return i;
}

// Indexes of the significant tokens, for matching statement shapes.
QList<qsizetype> significant(const Tokens &tokens) {
    QList<qsizetype> idx;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != Token::Space)
            idx.append(i);
    return idx;
}

// ---------------------------------------------------------------------------------------------
// Rewrites

const QSet<QString> &jetFunctions() {
    static const QSet<QString> names = {
        QStringLiteral("format"), QStringLiteral("month"), QStringLiteral("year"), QStringLiteral("day"),
        QStringLiteral("now"),    QStringLiteral("date"),  QStringLiteral("iif"),  QStringLiteral("right"),
        QStringLiteral("left"),   QStringLiteral("len"),   QStringLiteral("mid"),  QStringLiteral("trim")};
    return names;
}

bool isTextType(const Token &t) {
    return t.isWord(QLatin1StringView("varchar")) || t.isWord(QLatin1StringView("char")) ||
           t.isWord(QLatin1StringView("text")) || t.isWord(QLatin1StringView("memo")) ||
           t.isWord(QLatin1StringView("longtext")) || t.isWord(QLatin1StringView("nvarchar"));
}

// Literals, yes/no words, type names and function names, token by token.
void rewriteWords(Tokens &tokens, bool ddl, bool server) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        if (t.isPunct(u'&')) {
            // Jet joins texts with "&"; "&" is a bit operation here. The server joins numbers
            // only with a text between them.
            t.text = server ? QStringLiteral("||''||") : QStringLiteral("||");
            continue;
        }
        if (t.kind != Token::Word)
            continue;
        const QString lower = t.text.toLower();
        if (lower == u"true") {
            t = {Token::Number, QStringLiteral("-1")};
        } else if (lower == u"false") {
            t = {Token::Number, QStringLiteral("0")};
        } else if (ddl && lower == u"bit") {
            t.text = QStringLiteral("integer");
        } else if (ddl && isTextType(t)) {
            // Jet compares and sorts text without regard to case.
            // The collation follows the type and its length; a length whose bracket is never
            // closed ends the statement, and the engine reports the statement as faulty.
            qsizetype end = i;
            const qsizetype next = nextSignificant(tokens, i + 1);
            if (next < tokens.size() && tokens[next].isPunct(u'(')) {
                end = next;
                while (end + 1 < tokens.size() && !tokens[end].isPunct(u')'))
                    ++end;
            }
            tokens.insert(end + 1, {Token::Word, QStringLiteral(" collate nocase")});
            i = end + 1;
        } else if (jetFunctions().contains(lower)) {
            const qsizetype next = nextSignificant(tokens, i + 1);
            if (next < tokens.size() && tokens[next].isPunct(u'('))
                t.text = QStringLiteral("jet_") + lower;
        }
    }
}

// "select top N …" → "select … limit N".
void rewriteTop(Tokens &tokens) {
    const QList<qsizetype> sig = significant(tokens);
    if (sig.size() < 3 || !tokens[sig[0]].isWord(QLatin1StringView("select")) ||
        !tokens[sig[1]].isWord(QLatin1StringView("top")) || tokens[sig[2]].kind != Token::Number)
        return;
    const QString count = tokens[sig[2]].text;
    const qsizetype removeTo = nextSignificant(tokens, sig[2] + 1);
    tokens.remove(sig[1], removeTo - sig[1]);
    while (!tokens.isEmpty() && (tokens.last().kind == Token::Space || tokens.last().isPunct(u';')))
        tokens.removeLast();
    tokens.append({Token::Word, QStringLiteral(" limit ") + count});
}

// "create table …(id autoincrement, …, CONSTRAINT x PRIMARY KEY(id))": SQLite wants the key on
// the column itself and refuses a second primary key.
void rewriteAutoincrement(Tokens &tokens) {
    QString column;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].isWord(QLatin1StringView("autoincrement")) ||
            tokens[i].isWord(QLatin1StringView("counter"))) {
            qsizetype prev = i - 1;
            while (prev >= 0 && tokens[prev].kind == Token::Space)
                --prev;
            if (prev >= 0)
                column = tokens[prev].text;
            tokens[i].text = QStringLiteral("integer primary key autoincrement");
        }
    }
    if (column.isEmpty())
        return;
    const QList<qsizetype> sig = significant(tokens);
    for (qsizetype k = 0; k + 6 < sig.size(); ++k) {
        if (tokens[sig[k]].isWord(QLatin1StringView("constraint")) &&
            tokens[sig[k + 2]].isWord(QLatin1StringView("primary")) &&
            tokens[sig[k + 3]].isWord(QLatin1StringView("key")) && tokens[sig[k + 4]].isPunct(u'(') &&
            tokens[sig[k + 5]].text.compare(column, Qt::CaseInsensitive) == 0 &&
            tokens[sig[k + 6]].isPunct(u')')) {
            const qsizetype from = (k > 0 && tokens[sig[k - 1]].isPunct(u',')) ? sig[k - 1] : sig[k];
            tokens.remove(from, sig[k + 6] + 1 - from);
            return;
        }
    }
}

// Splits tokens [from, to) at top-level commas.
QList<std::pair<qsizetype, qsizetype>> splitTopLevel(const Tokens &tokens, qsizetype from, qsizetype to) {
    QList<std::pair<qsizetype, qsizetype>> parts;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        if (tokens[i].isPunct(u'('))
            ++depth;
        else if (tokens[i].isPunct(u')'))
            --depth;
        else if (depth == 0 && tokens[i].isPunct(u',')) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    parts.append({start, to});
    return parts;
}

// Replaces "alias." by "table." in tokens [from, to).
QString qualify(const Tokens &tokens, qsizetype from, qsizetype to, const QString &alias,
                const QString &table) {
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        if (!alias.isEmpty() && tokens[i].kind == Token::Word &&
            tokens[i].text.compare(alias, Qt::CaseInsensitive) == 0 && i + 1 < to &&
            tokens[i + 1].isPunct(u'.'))
            out += table;
        else
            out += tokens[i].text;
    }
    return out.trimmed();
}

// "update A a,B b set a.x=b.y where cond" → "update A set x=(select b.y from B b where cond')
// where exists(select 1 from B b where cond')", with a. written as A. in cond'.
bool rewriteTwoTableUpdate(Tokens &tokens) {
    const QList<qsizetype> sig = significant(tokens);
    if (sig.size() < 6 || !tokens[sig[0]].isWord(QLatin1StringView("update")))
        return false;
    qsizetype setPos = -1;
    qsizetype wherePos = -1;
    int depth = 0;
    for (qsizetype k = 1; k < sig.size(); ++k) {
        const Token &t = tokens[sig[k]];
        if (t.isPunct(u'('))
            ++depth;
        else if (t.isPunct(u')'))
            --depth;
        else if (depth == 0 && setPos < 0 && t.isWord(QLatin1StringView("set")))
            setPos = k;
        else if (depth == 0 && setPos >= 0 && wherePos < 0 && t.isWord(QLatin1StringView("where")))
            wherePos = k;
    }
    if (setPos < 0)
        return false;
    // The table list between "update" and "set": "A a , B b".
    QList<QStringList> tables(1);
    for (qsizetype k = 1; k < setPos; ++k) {
        if (tokens[sig[k]].isPunct(u','))
            tables.append(QStringList());
        else
            tables.last().append(tokens[sig[k]].text);
    }
    if (tables.size() != 2 || tables[0].isEmpty() || tables[1].isEmpty() || tables[0].size() > 2 ||
        tables[1].size() > 2)
        return false;
    const QString target = tables[0][0];
    const QString targetAlias = tables[0].value(1);
    const QString source = tables[1].join(u' ');

    const qsizetype assignFrom = sig[setPos] + 1;
    const qsizetype assignTo = wherePos >= 0 ? sig[wherePos] : tokens.size();
    const QString condition =
        wherePos >= 0 ? qualify(tokens, sig[wherePos] + 1, tokens.size(), targetAlias, target) : QString();
    const QString fromClause = QStringLiteral(" from ") + source +
                               (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition);

    QStringList assignments;
    for (const auto &[from, to] : splitTopLevel(tokens, assignFrom, assignTo)) {
        qsizetype eq = from;
        while (eq < to && !tokens[eq].isPunct(u'='))
            ++eq;
        if (eq >= to)
            return false;
        QString column = join(tokens, from, eq).trimmed();
        const qsizetype dot = column.lastIndexOf(u'.');
        if (dot >= 0)
            column = column.mid(dot + 1);
        const QString value = qualify(tokens, eq + 1, to, targetAlias, target);
        assignments.append(column + QStringLiteral("=(select ") + value + fromClause + u')');
    }
    const QString sql = QStringLiteral("update ") + target + QStringLiteral(" set ") +
                        assignments.join(u',') + QStringLiteral(" where exists(select 1") + fromClause + u')';
    tokens = {{Token::Word, sql}};
    return true;
}

// Left joins whose right rows the where clause rejects when they are missing.
//
// "from A a left join B b on … where … and b.col>='x' …": a line without its B row carries
// nulls in b's columns, and a comparison of a null is never true, so the where clause drops
// exactly the rows the left join added. The statement then means the same as with an inner
// join, and an inner join lets the engine start from B (for example through an index on
// b.col) instead of reading all of A. The engine here does not see this by itself. A bare
// column name counts when the schema tells that only B has it.

bool isComparison(const Tokens &tokens, const QList<qsizetype> &sig, qsizetype k, qsizetype end,
                  qsizetype &after) {
    if (k >= end)
        return false;
    const Token &t = tokens[sig[k]];
    if (t.isWord(QLatin1StringView("like"))) {
        after = k + 1;
        return true;
    }
    if (t.isWord(QLatin1StringView("not")) && k + 1 < end &&
        tokens[sig[k + 1]].isWord(QLatin1StringView("like"))) {
        after = k + 2;
        return true;
    }
    if (t.isPunct(u'=')) {
        after = k + 1;
        return true;
    }
    if (t.isPunct(u'<') || t.isPunct(u'>')) {
        after = k + 1;
        // "<=", ">=", "<>" are two tokens; the second must follow without a blank.
        if (k + 1 < end && sig[k + 1] == sig[k] + 1 &&
            (tokens[sig[k + 1]].isPunct(u'=') || (t.isPunct(u'<') && tokens[sig[k + 1]].isPunct(u'>'))))
            after = k + 2;
        return true;
    }
    return false;
}

bool isLiteral(const Token &t) {
    return t.kind == Token::String || t.kind == Token::Number || t.kind == Token::Date;
}

// The column a comparison names when the significant tokens [from, to) are exactly
// "column <comparison> literal" or "alias.column <comparison> literal"; empty otherwise.
struct Compared {
    QString alias; // empty for a bare column name
    QString column;
};

QString bare(const QString &word) {
    return word.startsWith(u'[') && word.endsWith(u']') ? word.mid(1, word.size() - 2) : word;
}

std::optional<Compared> comparedColumn(const Tokens &tokens, const QList<qsizetype> &sig, qsizetype from,
                                       qsizetype to) {
    if (from >= to || tokens[sig[from]].kind != Token::Word)
        return std::nullopt;
    Compared compared;
    qsizetype op = from + 1;
    if (op + 1 < to && tokens[sig[op]].isPunct(u'.') && tokens[sig[op + 1]].kind == Token::Word) {
        compared.alias = bare(tokens[sig[from]].text);
        compared.column = bare(tokens[sig[op + 1]].text);
        op += 2;
    } else {
        compared.column = bare(tokens[sig[from]].text);
    }
    qsizetype after = 0;
    if (!isComparison(tokens, sig, op, to, after) || after + 1 != to || !isLiteral(tokens[sig[after]]))
        return std::nullopt;
    return compared;
}

bool isClauseEnd(const Token &t) {
    return t.isWord(QLatin1StringView("group")) || t.isWord(QLatin1StringView("order")) ||
           t.isWord(QLatin1StringView("having")) || t.isWord(QLatin1StringView("union")) ||
           t.isWord(QLatin1StringView("limit"));
}

// One "left join" of a select and what its where clause needs to know about it.
struct LeftJoin {
    qsizetype left = 0; // significant index of "left"
    QString leftTable;  // when the select reads exactly "from T [t] left join …" (else empty)
    QString rightTable;
    QString rightAlias;
};

// The left join's tables, when its right side is a table (a subquery keeps its left join).
std::optional<LeftJoin> leftJoinAt(const Tokens &tokens, const QList<qsizetype> &sig, qsizetype k,
                                   qsizetype &next) {
    if (!tokens[sig[k]].isWord(QLatin1StringView("left")))
        return std::nullopt;
    qsizetype join = k + 1;
    if (join < sig.size() && tokens[sig[join]].isWord(QLatin1StringView("outer")))
        ++join;
    if (join + 1 >= sig.size() || !tokens[sig[join]].isWord(QLatin1StringView("join")) ||
        tokens[sig[join + 1]].kind != Token::Word)
        return std::nullopt;
    LeftJoin found;
    found.left = k;
    found.rightTable = bare(tokens[sig[join + 1]].text);
    found.rightAlias = found.rightTable;
    next = join + 2;
    if (next < sig.size() && tokens[sig[next]].isWord(QLatin1StringView("as")))
        ++next;
    if (next < sig.size() && tokens[sig[next]].kind == Token::Word &&
        !tokens[sig[next]].isWord(QLatin1StringView("on")))
        found.rightAlias = bare(tokens[sig[next]].text);
    // "from T t left", "from T as t left", "from T left".
    const auto isFrom = [&](qsizetype i) {
        return i >= 0 && tokens[sig[i]].isWord(QLatin1StringView("from"));
    };
    const auto isTable = [&](qsizetype i) { return i >= 0 && tokens[sig[i]].kind == Token::Word; };
    if (isFrom(k - 2) && isTable(k - 1))
        found.leftTable = bare(tokens[sig[k - 1]].text);
    else if (isFrom(k - 3) && isTable(k - 2) && isTable(k - 1))
        found.leftTable = bare(tokens[sig[k - 2]].text);
    else if (isFrom(k - 4) && isTable(k - 3) && tokens[sig[k - 2]].isWord(QLatin1StringView("as")))
        found.leftTable = bare(tokens[sig[k - 3]].text);
    return found;
}

void rewriteRejectedLeftJoins(Tokens &tokens, const JetSchema *schema) {
    const QList<qsizetype> sig = significant(tokens);
    QList<int> depth(sig.size());
    int d = 0;
    for (qsizetype k = 0; k < sig.size(); ++k) {
        if (tokens[sig[k]].isPunct(u')'))
            --d;
        depth[k] = d;
        if (tokens[sig[k]].isPunct(u'('))
            ++d;
    }
    QList<qsizetype> innerJoins; // significant index of each "left" to rewrite
    for (qsizetype k = 0; k + 2 < sig.size(); ++k) {
        qsizetype next = 0;
        const std::optional<LeftJoin> join = leftJoinAt(tokens, sig, k, next);
        if (!join)
            continue;
        // The where clause of the same select: at the same depth, before the select ends.
        const int level = depth[k];
        qsizetype where = -1;
        qsizetype end = sig.size();
        bool moreJoins = false;
        for (qsizetype j = next; j < sig.size(); ++j) {
            if (depth[j] < level) {
                end = j;
                break;
            }
            if (depth[j] != level)
                continue;
            if (where < 0 && tokens[sig[j]].isWord(QLatin1StringView("join")))
                moreJoins = true;
            if (where < 0 && tokens[sig[j]].isWord(QLatin1StringView("where"))) {
                where = j;
            } else if (isClauseEnd(tokens[sig[j]])) {
                end = j;
                break;
            }
        }
        if (where < 0)
            continue;
        // A bare column name is the right table's when the select reads these two tables
        // alone and only the right one has the column.
        const bool bareNamesKnown = schema && !moreJoins && !join->leftTable.isEmpty() &&
                                    schema->hasTable(join->leftTable) && schema->hasTable(join->rightTable);
        const auto rightOnly = [&](const Compared &c) {
            if (!c.alias.isEmpty())
                return c.alias.compare(join->rightAlias, Qt::CaseInsensitive) == 0;
            return bareNamesKnown && schema->hasColumn(join->rightTable, c.column) &&
                   !schema->hasColumn(join->leftTable, c.column);
        };
        // Its conditions joined by "and" at the top; an "or" there, and nothing is certain.
        bool rejects = false;
        bool plainAnd = true;
        qsizetype start = where + 1;
        for (qsizetype j = where + 1; j <= end && plainAnd; ++j) {
            const bool atTop = j < end && depth[j] == level;
            if (atTop && tokens[sig[j]].isWord(QLatin1StringView("or")))
                plainAnd = false;
            if (j == end || (atTop && tokens[sig[j]].isWord(QLatin1StringView("and")))) {
                if (!rejects) {
                    const std::optional<Compared> compared = comparedColumn(tokens, sig, start, j);
                    rejects = compared && rightOnly(*compared);
                }
                start = j + 1;
            }
        }
        if (plainAnd && rejects)
            innerJoins.append(k);
    }
    // From the back, so that the indexes in front stay valid.
    for (qsizetype i = innerJoins.size() - 1; i >= 0; --i) {
        const qsizetype k = innerJoins[i];
        if (tokens[sig[k + 1]].isWord(QLatin1StringView("outer")))
            tokens.remove(sig[k] + 1, sig[k + 1] - sig[k]); // the blank and "outer"
        tokens[sig[k]].text = QStringLiteral("inner");
    }
}

// Correlated line conditions at the top of a where clause.
//
// "… where 1=1 and exists (select 1 from T where A.k=T.k and (cond)) and …" asks, for every row
// of A, whether T has a matching row: the engine looks T up once per row of A, and reads the
// whole of A to do it. Where the exists stands in a where clause whose conditions are joined by
// "and" alone (no "or", no "not"), "A.k in (select T.k from T where (cond))" keeps exactly the
// same rows: a row of A is kept when some row of T matches, and a null on either side drops
// the row both ways. The engine then reads T once, and finds A's rows by their key. When
// another condition picks A's rows by "column = constant" (one day's receipts), the exists
// stays: a few look-ups cost less than reading all of T.

// The significant index of the closing parenthesis that belongs to the opening one at k.
qsizetype closingParen(const Tokens &tokens, const QList<qsizetype> &sig, qsizetype k) {
    int depth = 0;
    for (qsizetype j = k; j < sig.size(); ++j) {
        if (tokens[sig[j]].isPunct(u'('))
            ++depth;
        else if (tokens[sig[j]].isPunct(u')') && --depth == 0)
            return j;
    }
    return -1;
}

struct ExistsRewrite {
    qsizetype first, last; // significant indexes: "exists" and its closing parenthesis
    Tokens replacement;
};

// "exists (select 1 from T where X.x=Y.y and" at significant index k, one side of the
// equation naming T and the other another table, followed by a condition that does not name
// the other table; the replacement "A.k in (select T.k from T where cond)".
std::optional<ExistsRewrite> existsAt(const Tokens &tokens, const QList<qsizetype> &sig, qsizetype k) {
    const auto word = [&](qsizetype i, const char *w) {
        return i < sig.size() && tokens[sig[i]].isWord(QLatin1StringView(w));
    };
    const auto punct = [&](qsizetype i, QChar c) { return i < sig.size() && tokens[sig[i]].isPunct(c); };
    const auto name = [&](qsizetype i) {
        return i < sig.size() && tokens[sig[i]].kind == Token::Word ? bare(tokens[sig[i]].text) : QString();
    };
    if (!word(k, "exists") || !punct(k + 1, u'(') || !word(k + 2, "select") || k + 3 >= sig.size() ||
        tokens[sig[k + 3]].text != QStringLiteral("1") || !word(k + 4, "from") || name(k + 5).isEmpty() ||
        !word(k + 6, "where") || name(k + 7).isEmpty() || !punct(k + 8, u'.') || name(k + 9).isEmpty() ||
        !punct(k + 10, u'=') || name(k + 11).isEmpty() || !punct(k + 12, u'.') || name(k + 13).isEmpty() ||
        !word(k + 14, "and"))
        return std::nullopt;
    const QString inner = name(k + 5);
    const auto same = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    QString outer, outerColumn, innerColumn;
    if (same(name(k + 7), inner) && !same(name(k + 11), inner)) {
        innerColumn = name(k + 9);
        outer = name(k + 11);
        outerColumn = name(k + 13);
    } else if (same(name(k + 11), inner) && !same(name(k + 7), inner)) {
        innerColumn = name(k + 13);
        outer = name(k + 7);
        outerColumn = name(k + 9);
    } else {
        return std::nullopt;
    }
    const qsizetype close = closingParen(tokens, sig, k + 1);
    if (close < 0)
        return std::nullopt;
    for (qsizetype j = k + 15; j < close; ++j)
        if (tokens[sig[j]].kind == Token::Word && same(bare(tokens[sig[j]].text), outer))
            return std::nullopt; // the condition looks at the outer row itself
    const Token space{Token::Space, QStringLiteral(" ")};
    const Token dot{Token::Punct, QStringLiteral(".")};
    const auto w = [](const QString &text) { return Token{Token::Word, text}; };
    ExistsRewrite rewrite{k, close,
                          Tokens{w(outer), dot, w(outerColumn), space, w(QStringLiteral("in")), space,
                                 Token{Token::Punct, QStringLiteral("(")}, w(QStringLiteral("select")), space,
                                 w(inner), dot, w(innerColumn), space, w(QStringLiteral("from")), space,
                                 w(inner), space, w(QStringLiteral("where")), space}};
    rewrite.replacement += tokens.mid(sig[k + 15], sig[close] - sig[k + 15] + 1);
    return rewrite;
}

void rewriteTopLevelExists(Tokens &tokens) {
    const QList<qsizetype> sig = significant(tokens);
    // The where clause of the statement itself, outside every parenthesis.
    qsizetype where = -1;
    qsizetype end = sig.size();
    int depth = 0;
    QList<qsizetype> candidates;
    for (qsizetype k = 0; k < sig.size(); ++k) {
        const Token &t = tokens[sig[k]];
        if (t.isPunct(u'(')) {
            ++depth;
            continue;
        }
        if (t.isPunct(u')')) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        if (where < 0) {
            if (t.isWord(QLatin1StringView("where")))
                where = k;
            continue;
        }
        if (isClauseEnd(t)) {
            end = k;
            break;
        }
        if (t.isWord(QLatin1StringView("or")) || t.isWord(QLatin1StringView("not")))
            return;
        // "column = constant" beside it: the engine finds the few outer rows through an index,
        // and looking their partners up one by one costs less than reading the whole table.
        if (t.isPunct(u'=') && k + 1 < sig.size() &&
            ((tokens[sig[k - 1]].kind == Token::Word && isLiteral(tokens[sig[k + 1]])) ||
             (isLiteral(tokens[sig[k - 1]]) && tokens[sig[k + 1]].kind == Token::Word)))
            return;
        if (t.isWord(QLatin1StringView("exists")) &&
            (tokens[sig[k - 1]].isWord(QLatin1StringView("and")) || k - 1 == where))
            candidates.append(k);
    }
    // From the back, so that the indexes in front stay valid.
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        const std::optional<ExistsRewrite> rewrite = existsAt(tokens, sig, candidates[i]);
        if (!rewrite || rewrite->last >= end)
            continue;
        tokens.remove(sig[rewrite->first], sig[rewrite->last] - sig[rewrite->first] + 1);
        for (qsizetype j = 0; j < rewrite->replacement.size(); ++j)
            tokens.insert(sig[rewrite->first] + j, rewrite->replacement[j]);
    }
}

// ---------------------------------------------------------------------------------------------
// Functions

QString valueText(sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return GeneralNumberText(sqlite3_value_double(v));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    }
}

void resultText(sqlite3_context *ctx, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const QString &message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

bool isNull(sqlite3_value *v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// The moment a value stands for: ISO text, or a day number counted from 1899-12-30 as Jet does.
QDateTime valueMoment(sqlite3_value *v) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return DateFromDayNumber(sqlite3_value_double(v));
    return ParseDateText(valueText(v).trimmed());
}

const QString &typeMismatch() {
    static const QString text = QStringLiteral("表达式中数据类型不匹配。");
    return text;
}

const QString &invalidCall() {
    static const QString text = QStringLiteral("无效的过程调用或参数。");
    return text;
}

void datePart(sqlite3_context *ctx, sqlite3_value **argv, int part) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDateTime m = valueMoment(argv[0]);
    if (!m.isValid()) {
        resultError(ctx, typeMismatch());
        return;
    }
    const QDate d = m.date();
    sqlite3_result_int(ctx, part == 0 ? d.year() : part == 1 ? d.month() : d.day());
}

void fnYear(sqlite3_context *ctx, int, sqlite3_value **argv) {
    datePart(ctx, argv, 0);
}
void fnMonth(sqlite3_context *ctx, int, sqlite3_value **argv) {
    datePart(ctx, argv, 1);
}
void fnDay(sqlite3_context *ctx, int, sqlite3_value **argv) {
    datePart(ctx, argv, 2);
}

void fnNow(sqlite3_context *ctx, int, sqlite3_value **) {
    resultText(ctx, DateTimeText(Clock::now()));
}

void fnDate(sqlite3_context *ctx, int, sqlite3_value **) {
    resultText(ctx, DateText(Clock::today()));
}

bool truthy(sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) != 0;
    default: {
        const QString t = valueText(v).trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0;
    }
    }
}

void fnIif(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

// Reads a length or position argument; false (and an error result) when it is negative.
bool countArg(sqlite3_context *ctx, sqlite3_value *v, qsizetype &out) {
    const qint64 n = sqlite3_value_int64(v);
    if (n < 0) {
        resultError(ctx, invalidCall());
        return false;
    }
    out = static_cast<qsizetype>(n);
    return true;
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv) {
    qsizetype n = 0;
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
    } else if (countArg(ctx, argv[1], n)) {
        resultText(ctx, valueText(argv[0]).right(n));
    }
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv) {
    qsizetype n = 0;
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
    } else if (countArg(ctx, argv[1], n)) {
        resultText(ctx, valueText(argv[0]).left(n));
    }
}

void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    qsizetype start = 0;
    qsizetype n = -1;
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!countArg(ctx, argv[1], start))
        return;
    if (start < 1) {
        resultError(ctx, invalidCall());
        return;
    }
    if (argc > 2 && !countArg(ctx, argv[2], n))
        return;
    resultText(ctx, valueText(argv[0]).mid(start - 1, n));
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, valueText(argv[0]).size());
}

void fnTrim(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString t = valueText(argv[0]);
    qsizetype b = 0;
    qsizetype e = t.size();
    while (b < e && t[b] == u' ')
        ++b;
    while (e > b && t[e - 1] == u' ')
        --e;
    resultText(ctx, t.mid(b, e - b));
}

// Jet's format() for dates: yyyy yy mm m dd d hh h nn n ss s; "m" right after an hour means minutes.
QString formatDate(const QDateTime &m, const QString &pattern) {
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    auto run = [&](QChar c) {
        qsizetype k = i;
        while (k < n && pattern[k].toLower() == c)
            ++k;
        return k - i;
    };
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < n) {
        const QChar c = pattern[i].toLower();
        const qsizetype len =
            (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u'n' || c == u's') ? run(c) : 1;
        if (c == u'y') {
            out += len >= 3 ? QString::number(m.date().year()) : two(m.date().year() % 100);
            afterHour = false;
        } else if (c == u'm' && afterHour && len <= 2) {
            out += len == 2 ? two(m.time().minute()) : QString::number(m.time().minute());
            afterHour = false;
        } else if (c == u'm') {
            out += len >= 2 ? two(m.date().month()) : QString::number(m.date().month());
        } else if (c == u'd') {
            out += len >= 2 ? two(m.date().day()) : QString::number(m.date().day());
            afterHour = false;
        } else if (c == u'h') {
            out += len >= 2 ? two(m.time().hour()) : QString::number(m.time().hour());
            afterHour = true;
        } else if (c == u'n') {
            out += len >= 2 ? two(m.time().minute()) : QString::number(m.time().minute());
        } else if (c == u's') {
            out += len >= 2 ? two(m.time().second()) : QString::number(m.time().second());
        } else {
            out += pattern[i];
        }
        i += len;
    }
    return out;
}

void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pattern = argc > 1 ? valueText(argv[1]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_TEXT && !pattern.isEmpty()) {
        const QDateTime m = ParseDateText(valueText(argv[0]).trimmed());
        if (m.isValid()) {
            resultText(ctx, formatDate(m, pattern));
            return;
        }
    }
    resultText(ctx, valueText(argv[0]));
}

// sum() with a compensated running total (Neumaier's variant of Kahan summation). The plain
// running total of the engine loses the low bits of every addition, so a thousand lines of
// 0.1 add up to 99.9999999999986 and the result depends on the order the rows come in; the
// compensated total is the double nearest to the exact sum of the values for any amounts a
// receipt holds, whatever the order. Everything else is the engine's own sum(): nulls are
// skipped, no value gives null, integers alone give an integer (an overflow is an error), and
// a value that is not an integer makes the result a double.
struct SumState {
    double sum;
    double compensation;
    sqlite3_int64 integer;
    sqlite3_int64 count;
    bool approximate;
    bool overflow;
};

void addCompensated(SumState &state, double x) {
    const double t = state.sum + x;
    if (std::fabs(state.sum) >= std::fabs(x))
        state.compensation += (state.sum - t) + x;
    else
        state.compensation += (x - t) + state.sum;
    state.sum = t;
}

void fnSumStep(sqlite3_context *ctx, int, sqlite3_value **argv) {
    auto *state = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (!state || type == SQLITE_NULL)
        return;
    ++state->count;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        addCompensated(*state, static_cast<double>(v));
        if (!state->approximate && !state->overflow &&
            __builtin_add_overflow(state->integer, v, &state->integer))
            state->overflow = true;
    } else {
        addCompensated(*state, sqlite3_value_double(argv[0]));
        state->approximate = true;
    }
}

void fnSumFinal(sqlite3_context *ctx) {
    const auto *state = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!state || state->count == 0)
        return; // null
    if (state->overflow)
        sqlite3_result_error(ctx, "integer overflow", -1);
    else if (state->approximate)
        sqlite3_result_double(ctx, state->sum + state->compensation);
    else
        sqlite3_result_int64(ctx, state->integer);
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL

// The server's type for a Jet column type at tokens[i] in a create or alter statement, and how
// many tokens after i (a length "(50)") it replaces; empty when the word is no type.
std::optional<QString> serverType(const Tokens &tokens, qsizetype i, qsizetype &end) {
    const Token &t = tokens[i];
    end = i;
    const QString lower = t.text.toLower();
    auto skipLength = [&]() {
        const qsizetype next = nextSignificant(tokens, i + 1);
        if (next < tokens.size() && tokens[next].isPunct(u'(')) {
            end = next;
            while (end + 1 < tokens.size() && !tokens[end].isPunct(u')'))
                ++end;
            // A bracket never closed stays, and the server refuses the statement as the file does.
            if (!tokens[end].isPunct(u')'))
                end = i;
        }
    };
    // Text compares case-blind (ASCII letters only) and sorts by character code, as "collate
    // nocase" does on the file, whatever the database's own collation.
    if (isTextType(t)) {
        skipLength();
        return QStringLiteral("citext collate \"C\"");
    }
    if (lower == u"datetime" || lower == u"date" || lower == u"time" || lower == u"timestamp")
        return QStringLiteral("text collate \"C\"");
    if (lower == u"double" || lower == u"float" || lower == u"single" || lower == u"real" ||
        lower == u"currency" || lower == u"money" || lower == u"decimal" || lower == u"numeric") {
        skipLength();
        return QStringLiteral("double precision");
    }
    // Bytes: Jet's binary, OLE object and image columns.
    if (lower == u"binary" || lower == u"varbinary" || lower == u"longbinary" || lower == u"image" ||
        lower == u"oleobject" || lower == u"general" || lower == u"blob") {
        skipLength();
        return QStringLiteral("bytea");
    }
    if (lower == u"bit" || lower == u"yesno" || lower == u"logical" || lower == u"boolean" ||
        lower == u"long" || lower == u"int")
        return QStringLiteral("integer");
    if (lower == u"byte")
        return QStringLiteral("smallint");
    return std::nullopt;
}

// Column types of a create or alter statement; "collate nocase" goes (citext compares without
// regard to case by itself); "autoincrement" makes its column serial.
void rewriteServerDdl(Tokens &tokens) {
    qsizetype lastType = -1; // the type token of the column being read
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        if (t.isPunct(u',') || t.isPunct(u'(')) {
            lastType = -1;
            continue;
        }
        if (t.kind != Token::Word)
            continue;
        if (t.isWord(QLatin1StringView("constraint"))) {
            // Jet names a key after its table ("CONSTRAINT aa_goodstype PRIMARY KEY(…)"); the
            // server names the key's index so, and a table and an index share one name space.
            const qsizetype name = nextSignificant(tokens, i + 1);
            const qsizetype after = name < tokens.size() ? nextSignificant(tokens, name + 1) : name;
            if (after < tokens.size() && (tokens[after].isWord(QLatin1StringView("primary")) ||
                                          tokens[after].isWord(QLatin1StringView("unique")))) {
                tokens.remove(i, after - i);
                --i;
            }
            continue;
        }
        if (t.isWord(QLatin1StringView("collate"))) {
            const qsizetype next = nextSignificant(tokens, i + 1);
            tokens.remove(i, (next < tokens.size() ? next + 1 : tokens.size()) - i);
            --i;
            continue;
        }
        if (t.isWord(QLatin1StringView("autoincrement")) || t.isWord(QLatin1StringView("counter"))) {
            if (lastType >= 0 && tokens[lastType].text.compare(u"integer", Qt::CaseInsensitive) == 0) {
                tokens[lastType].text = QStringLiteral("serial");
                t.text.clear();
            } else {
                t.text = QStringLiteral("serial");
            }
            continue;
        }
        qsizetype prev = i - 1;
        while (prev >= 0 && tokens[prev].kind == Token::Space)
            --prev;
        // A type follows a column name (a word), never a comma or a bracket.
        if (prev < 0 || tokens[prev].kind != Token::Word)
            continue;
        qsizetype end = i;
        if (const auto type = serverType(tokens, i, end)) {
            t.text = *type;
            tokens.remove(i + 1, end - i);
            lastType = i;
        } else if (t.isWord(QLatin1StringView("integer")) || t.isWord(QLatin1StringView("smallint"))) {
            lastType = i;
        }
    }
}

// The arguments of the call whose "(" is tokens[open]: [from, to) ranges, and the index of ")".
qsizetype callArguments(const Tokens &tokens, qsizetype open, QList<std::pair<qsizetype, qsizetype>> &args) {
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens[i].isPunct(u'('))
            ++depth;
        else if (tokens[i].isPunct(u')')) {
            if (--depth == 0) {
                args.append({start, i});
                return i;
            }
        } else if (depth == 1 && tokens[i].isPunct(u',')) {
            args.append({start, i});
            start = i + 1;
        }
    }
    return -1;
}

// The index of "by" when tokens[i] is the word first followed by "by" ("order by", "group by");
// -1 otherwise.
qsizetype byAfter(const Tokens &tokens, qsizetype i, QLatin1StringView first) {
    if (!tokens[i].isWord(first))
        return -1;
    const qsizetype by = nextSignificant(tokens, i + 1);
    return by < tokens.size() && tokens[by].isWord(QLatin1StringView("by")) ? by : -1;
}

// Gives each item of an ordered list (an "order by" or an index's columns) the file's order of
// nulls, unless it names one: first when ascending, last when descending.
void spellOutNullOrder(Tokens &tokens, const QList<std::pair<qsizetype, qsizetype>> &items) {
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        qsizetype last = it->second - 1;
        while (last >= it->first && tokens[last].kind == Token::Space)
            --last;
        if (last < it->first)
            continue;
        bool named = false;
        for (qsizetype k = it->first; k <= last; ++k)
            named = named || tokens[k].isWord(QLatin1StringView("nulls"));
        if (named)
            continue;
        const bool descending = tokens[last].isWord(QLatin1StringView("desc"));
        tokens.insert(last + 1, {Token::Word, descending ? QStringLiteral(" nulls last")
                                                         : QStringLiteral(" nulls first")});
    }
}

// "order by" puts nulls first in ascending order on the file and last on the server: every
// item gets the file's order spelled out.
void rewriteServerNullOrder(Tokens &tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const qsizetype by = byAfter(tokens, i, QLatin1StringView("order"));
        if (by < 0)
            continue;
        // The clause runs to the bracket that closes its level, or to what follows it there.
        qsizetype end = by + 1;
        int depth = 0;
        for (; end < tokens.size(); ++end) {
            const Token &t = tokens[end];
            if (t.isPunct(u'('))
                ++depth;
            else if (t.isPunct(u')') && --depth < 0)
                break;
            else if (depth == 0 &&
                     (t.isPunct(u';') || t.isWord(QLatin1StringView("limit")) ||
                      t.isWord(QLatin1StringView("offset")) || t.isWord(QLatin1StringView("union")) ||
                      t.isWord(QLatin1StringView("for"))))
                break;
        }
        spellOutNullOrder(tokens, splitTopLevel(tokens, by + 1, end));
        i = by;
    }
}

// An index on the server is made in the file's order of nulls as well (first when ascending),
// so that an "order by" spelled out as above reads it forwards or backwards instead of sorting:
// "create index ix on t(a, b desc)" → "… on t(a nulls first, b desc nulls last)".
void rewriteServerIndexNullOrder(Tokens &tokens) {
    const QList<qsizetype> sig = significant(tokens);
    qsizetype at = 1;
    if (at < sig.size() && tokens[sig[at]].isWord(QLatin1StringView("unique")))
        ++at;
    if (at >= sig.size() || !tokens[sig[at]].isWord(QLatin1StringView("index")))
        return;
    if (at + 1 < sig.size() && tokens[sig[at + 1]].isWord(QLatin1StringView("if")))
        at += 3; // "if not exists"
    if (at + 4 >= sig.size() || !tokens[sig[at + 2]].isWord(QLatin1StringView("on")) ||
        !tokens[sig[at + 4]].isPunct(u'('))
        return;
    const qsizetype open = sig[at + 4];
    int depth = 0;
    for (qsizetype close = open; close < tokens.size(); ++close) {
        if (tokens[close].isPunct(u'('))
            ++depth;
        else if (tokens[close].isPunct(u')') && --depth == 0) {
            spellOutNullOrder(tokens, splitTopLevel(tokens, open + 1, close));
            return;
        }
    }
}

// A select with "group by" and no "order by" gives its groups in the order of their keys on
// the file (the engine sorts to group); the server groups by hashing and gives them in any
// order. The server is told the file's order: "order by" the grouping keys, at the top and in
// a subquery the outer select reads from (whose order a plain outer select keeps). A union
// is left alone: an order there would belong to the whole union.
void rewriteServerGroupOrder(Tokens &tokens) {
    for (const Token &t : std::as_const(tokens))
        if (t.isWord(QLatin1StringView("union")))
            return;
    QList<qsizetype> inserts; // token index before which " order by …" goes
    QList<Tokens> orders;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const qsizetype by = byAfter(tokens, i, QLatin1StringView("group"));
        if (by < 0)
            continue;
        // The select's opening bracket, if any: walk back to the bracket that opens this level.
        int depth = 0;
        qsizetype open = -1;
        for (qsizetype k = i - 1; k >= 0; --k) {
            if (tokens[k].isPunct(u')'))
                ++depth;
            else if (tokens[k].isPunct(u'(') && depth-- == 0) {
                open = k;
                break;
            }
        }
        if (open >= 0) {
            qsizetype before = open - 1;
            while (before >= 0 && tokens[before].kind == Token::Space)
                --before;
            if (before < 0 || !(tokens[before].isWord(QLatin1StringView("from")) ||
                                tokens[before].isWord(QLatin1StringView("join"))))
                continue; // a subquery in a condition or a column: its order is never seen
        }
        // The grouping keys run to "having", "order", "limit" or the end of the level.
        qsizetype keysEnd = by + 1;
        qsizetype levelEnd = -1;
        bool ordered = false;
        depth = 0;
        for (qsizetype k = by + 1; k <= tokens.size(); ++k) {
            if (k == tokens.size() || (depth == 0 && tokens[k].isPunct(u';'))) {
                levelEnd = k;
                break;
            }
            const Token &t = tokens[k];
            if (t.isPunct(u'('))
                ++depth;
            else if (t.isPunct(u')') && depth-- == 0) {
                levelEnd = k;
                break;
            }
            if (depth != 0)
                continue;
            if (t.isWord(QLatin1StringView("order")))
                ordered = true;
            if (keysEnd == by + 1 &&
                (t.isWord(QLatin1StringView("having")) || t.isWord(QLatin1StringView("order")) ||
                 t.isWord(QLatin1StringView("limit"))))
                keysEnd = k;
        }
        if (keysEnd == by + 1)
            keysEnd = levelEnd;
        if (ordered || join(tokens, by + 1, keysEnd).trimmed().isEmpty())
            continue;
        qsizetype keysFrom = nextSignificant(tokens, by + 1);
        qsizetype keysTo = keysEnd;
        while (keysTo > keysFrom && tokens[keysTo - 1].kind == Token::Space)
            --keysTo;
        const Token space{Token::Space, QStringLiteral(" ")};
        Tokens order{
            space, {Token::Word, QStringLiteral("order")}, space, {Token::Word, QStringLiteral("by")}, space};
        order += tokens.mid(keysFrom, keysTo - keysFrom);
        // Before "limit" at this level, else at the level's end (trailing blanks stay after).
        qsizetype at = levelEnd;
        depth = 0;
        for (qsizetype k = keysEnd; k < levelEnd; ++k) {
            if (tokens[k].isPunct(u'('))
                ++depth;
            else if (tokens[k].isPunct(u')'))
                --depth;
            else if (depth == 0 && tokens[k].isWord(QLatin1StringView("limit"))) {
                at = k;
                break;
            }
        }
        while (at > keysEnd && tokens[at - 1].kind == Token::Space)
            --at;
        inserts.append(at);
        orders.append(order);
    }
    // From the back, so that the indexes in front stay valid.
    for (qsizetype n = inserts.size() - 1; n >= 0; --n)
        for (qsizetype k = 0; k < orders[n].size(); ++k)
            tokens.insert(inserts[n] + k, orders[n][k]);
}

// Words, operators and calls that the server spells differently from the file.
void rewriteServerWords(Tokens &tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        if (t.isPunct(u'|') && i + 1 < tokens.size() && tokens[i + 1].isPunct(u'|')) {
            // "||" joins numbers on the file as their texts; the server only with a text between.
            t.text = QStringLiteral("||''|");
            ++i;
            continue;
        }
        if (t.kind == Token::Word && t.text.startsWith(u'[') && t.text.endsWith(u']')) {
            t.text = u'"' + t.text.mid(1, t.text.size() - 2).toLower() + u'"';
            continue;
        }
        if (t.kind != Token::Word)
            continue;
        const QString lower = t.text.toLower();
        if (lower == u"like") {
            // Case-blind as on the file, and "\" is no escape character there.
            t.text = QStringLiteral("ilike");
            const qsizetype pattern = nextSignificant(tokens, i + 1);
            const qsizetype after = pattern < tokens.size() ? nextSignificant(tokens, pattern + 1) : pattern;
            if (pattern < tokens.size() && tokens[pattern].kind == Token::String &&
                !(after < tokens.size() && tokens[after].isWord(QLatin1StringView("escape"))))
                tokens.insert(pattern + 1, {Token::Word, QStringLiteral(" escape ''")});
            continue;
        }
        const qsizetype open = nextSignificant(tokens, i + 1);
        if (open >= tokens.size() || !tokens[open].isPunct(u'('))
            continue;
        if (lower == u"jet_now" || lower == u"jet_date") {
            const qsizetype close = nextSignificant(tokens, open + 1);
            if (close < tokens.size() && tokens[close].isPunct(u')')) {
                const QString moment =
                    lower == u"jet_now" ? DateTimeText(Clock::now()) : DateText(Clock::today());
                tokens.remove(i + 1, close - i);
                tokens[i] = {Token::String, singleQuoted(moment)};
                momentWritten = true;
            }
        } else if (lower == u"jet_iif") {
            QList<std::pair<qsizetype, qsizetype>> args;
            const qsizetype close = callArguments(tokens, open, args);
            if (close < 0 || args.size() != 3)
                continue;
            const QString text = QStringLiteral("(case when ") + join(tokens, args[0].first, args[0].second) +
                                 QStringLiteral(" then ") + join(tokens, args[1].first, args[1].second) +
                                 QStringLiteral(" else ") + join(tokens, args[2].first, args[2].second) +
                                 QStringLiteral(" end)");
            Tokens inner = tokenize(text);
            tokens.remove(i, close + 1 - i);
            for (qsizetype k = 0; k < inner.size(); ++k)
                tokens.insert(i + k, inner[k]);
            --i; // the condition and values are read again
        } else if (lower == u"sum") {
            // The exact sum of the amounts as the file's compensated sum gives it. A double
            // goes to numeric through its text, the shortest that reads back as the same double
            // (the connection's extra_float_digits = 1): the cast of a double to numeric keeps
            // 15 digits only, which loses what the file adds up and turns the largest double
            // into a number beyond it.
            QList<std::pair<qsizetype, qsizetype>> args;
            const qsizetype close = callArguments(tokens, open, args);
            if (close < 0 || args.size() != 1)
                continue;
            // "sum(x)" → "(sum((x)::text::numeric))::float8"
            tokens.insert(close + 1, {Token::Word, QStringLiteral(")::float8")});
            tokens.insert(close, {Token::Word, QStringLiteral(")::text::numeric")});
            tokens.insert(open + 1, {Token::Word, QStringLiteral("(")});
            tokens[i].text = QStringLiteral("(sum");
        }
    }
}

} // namespace

namespace {

// Notes whether the translation asked the schema: only an answer that did not depend on it
// may be kept for the next time the same text comes.
class AskedSchema final : public JetSchema {
public:
    explicit AskedSchema(const JetSchema &schema)
        : m_schema(schema) {}
    bool hasTable(const QString &table) const override {
        asked = true;
        return m_schema.hasTable(table);
    }
    bool hasColumn(const QString &table, const QString &column) const override {
        asked = true;
        return m_schema.hasColumn(table, column);
    }
    mutable bool asked = false;

private:
    const JetSchema &m_schema;
};

// The translations made on this thread, by target and statement text. Loops run the same
// texts again and again; a cache that grows past its bound starts afresh.
struct TranslationCache {
    static constexpr qsizetype Bound = 1024;
    QHash<QString, QString> texts[2];
    qint64 made = 0;
};

TranslationCache &translationCache() {
    thread_local TranslationCache cache;
    return cache;
}

} // namespace

qint64 JetDialect::translationsMade() {
    return translationCache().made;
}

QString JetDialect::translate(const QString &jetStatement, const JetSchema *schema, Target target) {
    TranslationCache &cache = translationCache();
    QHash<QString, QString> &texts = cache.texts[target == Target::PostgreSql ? 1 : 0];
    if (const auto found = texts.constFind(jetStatement); found != texts.cend())
        return *found;
    std::optional<AskedSchema> asked;
    if (schema)
        asked.emplace(*schema);
    momentWritten = false;
    QString sql = translateNow(jetStatement, asked ? &*asked : nullptr, target);
    ++cache.made;
    if ((!asked || !asked->asked) && !momentWritten) {
        if (texts.size() >= TranslationCache::Bound)
            texts.clear();
        texts.insert(jetStatement, sql);
    }
    return sql;
}

QString JetDialect::translateNow(const QString &jetStatement, const JetSchema *schema, Target target) {
    Tokens tokens = tokenize(jetStatement);
    const QList<qsizetype> sig = significant(tokens);
    if (sig.isEmpty())
        return QString();

    // The rewrites insert and remove tokens: the statement's kind is read before they run,
    // and no reference into the token list is kept across them.
    const Token &first = tokens[sig[0]];
    const bool isAlter = first.isWord(QLatin1StringView("alter"));
    const bool isCreate = first.isWord(QLatin1StringView("create"));
    const bool isSelect = first.isWord(QLatin1StringView("select"));
    const bool isUpdate = first.isWord(QLatin1StringView("update"));
    const bool server = target == Target::PostgreSql;
    if (isAlter && sig.size() > 3 && tokens[sig[3]].isWord(QLatin1StringView("alter"))) {
        if (!server)
            return QString(); // "alter table t alter column c type": SQLite columns take any value
        // "alter table t alter column c varchar(50)" → "… alter column c type citext".
        if (sig.size() > 6 && tokens[sig[4]].isWord(QLatin1StringView("column"))) {
            qsizetype end = sig[6];
            const auto type = serverType(tokens, sig[6], end);
            const QString column = tokens[sig[5]].text;
            return join(tokens, 0, sig[6]) + QStringLiteral("type ") + type.value_or(tokens[sig[6]].text) +
                   QStringLiteral(" using ") + column + QStringLiteral("::") +
                   type.value_or(tokens[sig[6]].text);
        }
    }

    if (server && (isAlter || isCreate))
        rewriteServerDdl(tokens);
    if (server && isCreate)
        rewriteServerIndexNullOrder(tokens);
    rewriteWords(tokens, !server && (isAlter || isCreate), server);
    if (server && isSelect) {
        rewriteServerGroupOrder(tokens);
        rewriteServerNullOrder(tokens); // before "top" becomes "limit"
    }
    if (isCreate && !server)
        rewriteAutoincrement(tokens);
    else if (isSelect) {
        rewriteTop(tokens);
        rewriteRejectedLeftJoins(tokens, schema);
        rewriteTopLevelExists(tokens);
    } else if (isUpdate)
        rewriteTwoTableUpdate(tokens);
    if (server)
        rewriteServerWords(tokens);
    return join(tokens);
}

QStringList JetDialect::serverFunctionsSql() {
    // Each function takes its first argument as text, or as a number (written as the file
    // writes it), so that a citext column, a literal and a number are all taken as on the file.
    // The bodies are single SQL expressions that the planner inlines.
    // Left, Right and Mid refuse a negative length and Mid a start before 1, as on the file
    // (a missing count counts as 0 there); jet_invalid_call raises the file's message. It is
    // stable, not immutable, so that the planner never calls it ahead of time, and the functions
    // calling it are stable too, so that the planner may still inline them.
    struct Fn {
        const char *name;
        const char *rest; // the arguments after the first
        const char *returns;
        const char *volatility;
        const char *body; // of $1, the first argument
    };
    static const Fn functions[] = {
        {"jet_left", ", bigint", "text", "stable",
         "case when $1 is null then null when coalesce($2, 0) < 0 then jet_invalid_call() "
         "else left($1::text, coalesce($2, 0)::int) end"},
        {"jet_right", ", bigint", "text", "stable",
         "case when $1 is null then null when coalesce($2, 0) < 0 then jet_invalid_call() "
         "else right($1::text, coalesce($2, 0)::int) end"},
        {"jet_mid", ", bigint", "text", "stable",
         "case when $1 is null then null when coalesce($2, 0) < 1 then jet_invalid_call() "
         "else substr($1::text, $2::int) end"},
        {"jet_mid", ", bigint, bigint", "text", "stable",
         "case when $1 is null then null when coalesce($2, 0) < 1 or coalesce($3, 0) < 0 then "
         "jet_invalid_call() else substr($1::text, $2::int, coalesce($3, 0)::int) end"},
        {"jet_len", "", "bigint", "immutable", "length($1::text)::bigint"},
        {"jet_trim", "", "text", "immutable", "btrim($1::text, ' ')"},
        {"jet_year", "", "integer", "immutable", "extract(year from $1::text::timestamp)::integer"},
        {"jet_month", "", "integer", "immutable", "extract(month from $1::text::timestamp)::integer"},
        {"jet_day", "", "integer", "immutable", "extract(day from $1::text::timestamp)::integer"},
        {"jet_format", "", "text", "immutable", "$1::text"},
    };
    QStringList sql{QStringLiteral("create extension if not exists citext"),
                    QStringLiteral("create or replace function jet_invalid_call() returns text language "
                                   "plpgsql stable as $$ begin raise exception '%1' using errcode = '22023'; "
                                   "end $$")
                        .arg(invalidCall())};
    for (const Fn &f : functions) {
        for (const char *first : {"text", "double precision"}) {
            sql << QStringLiteral("create or replace function %1(%2%3) returns %4 language sql %5 as "
                                  "$$ select %6 $$")
                       .arg(QLatin1StringView(f.name), QLatin1StringView(first), QLatin1StringView(f.rest),
                            QLatin1StringView(f.returns), QLatin1StringView(f.volatility),
                            QLatin1StringView(f.body));
        }
    }
    // format(value, pattern): a date in Jet's pattern letters, anything else as text.
    sql << QStringLiteral(
        "create or replace function jet_format(text, text) returns text language plpgsql immutable "
        "as $$ declare v text := $1; m timestamp; p text := $2; r text := ''; c text; n int; "
        "hour boolean := false; begin "
        "if v is null then return null; end if; "
        "if p is null or p = '' or v !~ '^\\d{4}-\\d{1,2}-\\d{1,2}' then return v; end if; "
        "begin m := v::timestamp; exception when others then return v; end; "
        "while length(p) > 0 loop c := lower(left(p, 1)); n := 1; "
        "if c in ('y','m','d','h','n','s') then "
        "while n < length(p) and lower(substr(p, n + 1, 1)) = c loop n := n + 1; end loop; end if; "
        "if c = 'y' then r := r || case when n >= 3 then to_char(m, 'YYYY') else to_char(m, 'YY') end; "
        "hour := false; "
        "elsif c = 'm' and hour and n <= 2 then r := r || case when n = 2 then to_char(m, 'MI') else "
        "to_char(m, 'FMMI') end; hour := false; "
        "elsif c = 'm' then r := r || case when n >= 2 then to_char(m, 'MM') else to_char(m, 'FMMM') "
        "end; "
        "elsif c = 'd' then r := r || case when n >= 2 then to_char(m, 'DD') else to_char(m, 'FMDD') "
        "end; "
        "hour := false; "
        "elsif c = 'h' then r := r || case when n >= 2 then to_char(m, 'HH24') else to_char(m, 'FMHH24') "
        "end; hour := true; "
        "elsif c = 'n' then r := r || case when n >= 2 then to_char(m, 'MI') else to_char(m, 'FMMI') "
        "end; "
        "elsif c = 's' then r := r || case when n >= 2 then to_char(m, 'SS') else to_char(m, 'FMSS') "
        "end; "
        "else r := r || left(p, 1); end if; "
        "p := substr(p, n + 1); end loop; return r; end $$");
    sql << QStringLiteral(
        "create or replace function jet_format(double precision, text) returns text language sql "
        "immutable as $$ select $1::text $$");
    // A text column compared with a number: on the file the number is taken as its text (the
    // column's text affinity), so "code=12" finds the code "12" and not "012", and "code>9"
    // compares texts. The server gets the same comparisons, for every number type a literal
    // or a column may have, on either side.
    struct NumberType {
        const char *type;
        const char *text; // of the number v, as the file writes it
    };
    static const NumberType numbers[] = {
        {"integer", "v::text"},
        {"bigint", "v::text"},
        // A real number: ".0" after a whole one, as the file writes it.
        {"numeric",
         "case when v = trunc(v) and abs(v) < 1e15 then trunc(v)::text || '.0' else v::float8::text "
         "end"},
        {"double precision",
         "case when v = trunc(v) and abs(v) < 1e15 then trunc(v)::text || '.0' else v::text "
         "end"},
    };
    struct Comparison {
        const char *op;
        const char *name;
        const char *commutator; // the operator with the operands swapped
        const char *negator;
        const char *estimate;
    };
    static const Comparison comparisons[] = {
        {"=", "eq", "=", "<>", "eqsel"},       {"<>", "ne", "<>", "=", "neqsel"},
        {"<", "lt", ">", ">=", "scalarltsel"}, {"<=", "le", ">=", ">", "scalarlesel"},
        {">", "gt", "<", "<=", "scalargtsel"}, {">=", "ge", "<=", "<", "scalargesel"},
    };
    for (const NumberType &number : numbers) {
        const QString type = QLatin1StringView(number.type);
        const QString suffix = QString(type).replace(u' ', u'_');
        for (const Comparison &c : comparisons) {
            const QString op = QLatin1StringView(c.op);
            const QString name = QLatin1StringView(c.name);
            const QString text = QString::fromLatin1(number.text);
            const QString forward = QStringLiteral("jet_citext_%1_%2").arg(name, suffix);
            const QString backward = QStringLiteral("jet_%1_%2_citext").arg(suffix, name);
            sql << QStringLiteral(
                       "create or replace function %1(c citext, v %2) returns boolean language sql "
                       "immutable as $$ select c %3 (%4)::citext $$")
                       .arg(forward, type, op, QString(text));
            sql << QStringLiteral(
                       "create or replace function %1(v %2, c citext) returns boolean language sql "
                       "immutable as $$ select (%4)::citext %3 c $$")
                       .arg(backward, type, op, QString(text));
            // An operator cannot be replaced: made once, kept by a later run of these statements.
            for (const auto &[function, left, right] :
                 {std::tuple{forward, QStringLiteral("citext"), type},
                  std::tuple{backward, type, QStringLiteral("citext")}}) {
                sql << QStringLiteral(
                           "do $$ begin create operator %1 (leftarg = %2, rightarg = %3, function = %4, "
                           "commutator = %5, negator = %6, restrict = %7); exception when "
                           "duplicate_function then null; end $$")
                           .arg(op, left, right, function, QLatin1StringView(c.commutator),
                                QLatin1StringView(c.negator), QLatin1StringView(c.estimate));
            }
        }
    }
    return sql;
}

QString JetDialect::serverFunctionsProbe() {
    return QStringLiteral("select case when to_regprocedure('jet_invalid_call()') is not null and "
                          "to_regoperator('>=(double precision,citext)') is not null then 1 else 0 end "
                          "as present");
}

void JetDialect::registerFunctions(sqlite3 *db) {
    struct Fn {
        const char *name;
        int args;
        bool deterministic;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static const Fn functions[] = {
        {"jet_format", 1, true, fnFormat}, {"jet_format", 2, true, fnFormat}, {"jet_month", 1, true, fnMonth},
        {"jet_year", 1, true, fnYear},     {"jet_day", 1, true, fnDay},       {"jet_now", 0, false, fnNow},
        {"jet_date", 0, false, fnDate},    {"jet_iif", 3, true, fnIif},       {"jet_right", 2, true, fnRight},
        {"jet_left", 2, true, fnLeft},     {"jet_len", 1, true, fnLen},       {"jet_mid", 2, true, fnMid},
        {"jet_mid", 3, true, fnMid},       {"jet_trim", 1, true, fnTrim},
    };
    for (const Fn &f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, fnSumStep,
                               fnSumFinal, nullptr);
}
