#pragma once

#include "printing/PrintStyles.h"

#include <QDialog>
#include <memory>

class DbQuery;
class ListView;
class QPushButton;

// "打印配置": the print styles, default ones first, with the commands that edit their report
// files in the designer, add, change, import, export, restore and delete them, and print a
// calibration page for pre-printed forms. Opened modally by any operator.
class TForm_PR_PrintConfig : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_PR_PrintConfig)

public:
    static inline const QString Caption = QStringLiteral("打印配置");

    explicit TForm_PR_PrintConfig(QWidget *parent = nullptr);
    ~TForm_PR_PrintConfig() override;

    // The styles as listed, and the selected one (nullptr when the list is empty).
    const QList<PrintStyleRow> &styles() const { return m_styles; }
    const PrintStyleRow *selectedStyle() const;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn8Click();
    void BitBtn11Click();
    void BitBtn4Click();
    void BitBtn9Click();
    void BitBtn7Click();
    void BitBtn12Click();

private:
    // Reads the list again and selects the style with that RecID (else the row at the same
    // place, else the first).
    void reload(int selectRecId);
    // The selected style once the user answered Yes to the question; nullptr otherwise (and
    // without asking when the list is empty).
    const PrintStyleRow *confirmedStyle(const QString &question) const;
    void openEditor(StyleEditMode mode, const QString &importFile);

    std::unique_ptr<DbQuery> ADOQuery1;
    QList<PrintStyleRow> m_styles;

    ListView *DBGridEh6;
    QPushButton *BitBtn1;  // 编辑报表
    QPushButton *BitBtn2;  // 新增样式
    QPushButton *BitBtn8;  // 修改样式
    QPushButton *BitBtn11; // 导入收据
    QPushButton *BitBtn4;  // 导出样式
    QPushButton *BitBtn9;  // 恢复默认样式
    QPushButton *BitBtn7;  // 删除样式
    QPushButton *BitBtn12; // 打印校准页
    QPushButton *BitBtn3;  // 退出(&C)
};
