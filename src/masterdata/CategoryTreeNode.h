#pragma once

#include <QString>

// The payload of one node of a category tree. The root "全部" carries −1, −1, "全部", "-1", "-1".
struct NODEDATA {
    int id = -1;       // goodstypeid
    int parentId = -1; // parentid, −1 for a top-level category
    QString name;
    QString levelCode;
    QString code; // tablecode

    bool isRoot() const { return id < 0; }
};

inline const QString CategoryRootName = QStringLiteral("全部");
