#pragma once

#include <QString>

// Level codes of the goods categories: two characters per level from the alphabet
// "0123456789abcdefghijklmnopqrstuvwxyz", so that a category and everything below it share
// the category's code as a prefix. The children of one parent are numbered "01" … "zz" after
// the parent's code, always one past the highest child present (a gap left by a delete is
// never filled, so a code once handed out is not handed out again while a higher sibling
// lives).

// The two characters that follow the highest sibling code's last level (its last two
// characters); "01" when there is no sibling yet. Empty when the parent is full ("zz"), or
// when the code holds a character outside the alphabet (which this program never writes).
QString NextLevelCode(const QString &highestSibling);

// The message AddCategoryNode gives for a full parent.
inline const QString NodeOverflowMessage = QStringLiteral("节点溢出！");

// Computes the new category's level code under parentId (−1 for the top level) and inserts
// the row with InsertRow: fields "name,namecode,tablecode,parentid,levelcode" + key column,
// values = valueList + the quoted level code. The duplicate condition (a where fragment)
// tests the code. Returns an empty text on success, otherwise the message to show; nothing
// is written then. Checks, in this order: the parent's room ("节点溢出！"), the code's
// uniqueness ("编号重复，请重新输入！"), the parent's existence.
QString AddCategoryNode(const QString &table, const QString &valueList, const QString &duplicateCondition,
                        const QString &keyColumn, int parentId);
