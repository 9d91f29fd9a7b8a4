#pragma once

#include <QString>

// The question after a command failed because the connection to the database server is gone:
// "与数据库服务器的连接已断开，是否重新连接？", after the command's own failure line when one is
// given. Yes connects again and says whether that worked; no leaves the connection as it is (the
// next command asks again). Returns false, asking nothing, while the connection is not lost
// (the file, or a live server connection): the caller then reports its failure as usual.
bool OfferReconnect(const QString &failure = QString());

inline const QString ReconnectQuestion = QStringLiteral("与数据库服务器的连接已断开，是否重新连接？");
inline const QString ReconnectedText = QStringLiteral("已重新连接数据库服务器，请重新操作。");
