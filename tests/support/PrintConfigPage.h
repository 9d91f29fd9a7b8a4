#pragma once

#include "WindowPage.h"

class ListModel;
class ListView;

// "打印配置" as an operator works it: the style list and the buttons by what they do. The
// style editor ("编辑样式") is an EditDialogPage: "保存(&S)" is its save(), "取消(&C)" its cancel().
class PrintConfigPage : public WindowPage {
public:
    explicit PrintConfigPage(QWidget *window)
        : WindowPage(window) {}

    ListView *list() const;
    const ListModel *rows() const;
    void selectRow(int row) const;
    int currentRow() const;

    void editReport() const { click(QStringLiteral("BitBtn1")); }
    void addStyle() const { click(QStringLiteral("BitBtn2")); }
    void changeStyle() const { click(QStringLiteral("BitBtn8")); }
    void importStyle() const { click(QStringLiteral("BitBtn11")); }
    void exportStyle() const { click(QStringLiteral("BitBtn4")); }
    void restoreDefault() const { click(QStringLiteral("BitBtn9")); }
    void deleteStyle() const { click(QStringLiteral("BitBtn7")); }
    void printCalibrationPage() const { click(QStringLiteral("BitBtn12")); }
    void close() const { click(QStringLiteral("BitBtn3")); }
};
