#pragma once

#include "settings/SettingsRules.h"

#include <QDialog>
#include <memory>
#include <vector>

class DbTransaction;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

// "系统设置": the function settings (xt_accountset, typeflag 0) and the numbering rules
// (xt_billconfig) edited in place. Every posted cell is written at once, inside one
// transaction that the window opens with itself: "保存(&S)" commits it, every other way out
// (退出, Esc, the window's destruction, the end of the process) leaves the tables as they were.
class TForm_XT_Billconfig : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_XT_Billconfig)

public:
    // Columns of DBGridEh2 and DBGridEh6.
    enum SettingColumn { SettingName, SettingValue, SettingRemark };
    enum BillColumn { BillType, BillMark, CodeType, Separator, StartNo, NoType, DateSeparator, Example };

    // Reads both tables and begins the transaction; a failed read leaves the grids empty and
    // the save disabled.
    explicit TForm_XT_Billconfig(QWidget *parent = nullptr);
    ~TForm_XT_Billconfig() override;

    // Whether the window was closed by "保存(&S)".
    bool saved() const { return m_saved; }

public slots:
    void BitBtn4Click();
    void DBGridEh2EditButtonClick(int row);
    void DBGridEh2DblClick(int row, int column);
    void DBGridEh6DblClick(int row, int column);
    void done(int result) override;

private:
    struct Setting {
        int accountSetId = 0;
        QString name;
        QString remark;
        QString value;
    };

    void openTables();
    void itemChanged(QTableWidgetItem *item);
    void postSetting(int row, const QString &value);
    void postBillConfig(int row, BillConfigRow edited);
    void showSetting(int row);
    void showBillConfig(int row);
    void rollback();

    std::vector<Setting> m_settings;
    std::vector<BillConfigRow> m_rules;
    std::unique_ptr<DbTransaction> m_transaction;
    bool m_filling = false;
    bool m_saved = false;

    QTabWidget *PageControl1;
    QTableWidget *DBGridEh2; // function settings
    QTableWidget *DBGridEh6; // numbering rules
    QPushButton *BitBtn4;    // 保存(&S)
    QPushButton *BitBtn1;    // 退出(&C)
};
