#pragma once

#include "ui/ChildForm.h"
#include "ui/FirstShow.h"

class ListSearchBar;
class ListStatusBar;
class ListView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// "系统日志": the operation log rows of a range ("今日日志", "本月日志", "全部日志") and an
// optional keyword, newest first; rows can be ticked, deleted (each in its own transaction,
// failures named in the failure list) and exported. A tab of the main window, for
// administrators.
class TForm_XT_SysLog : public TChildForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_XT_SysLog)

public:
    static inline const QString Caption = QStringLiteral("系统日志");

    // Reached by the settings benchmark.
    QComboBox *ComboBox2; // 查询范围
    QLineEdit *Edit1;     // 关键词
    ListView *ListView1;

    explicit TForm_XT_SysLog(QWidget *parent = nullptr);

    // The condition of the current list, after "where 1=1  and ".
    QString CurrentFilter;
    // The logid of the selected row; 0 when none is.
    int CurrentLogId = 0;
    // The first row of the chain that does not follow; 0 when the chain is intact.
    qint64 BrokenLogId = 0;

public slots:
    void FormShow();
    void LoadList();
    void ComboBox2Change();
    void SpeedButton3Click();
    void N5Click();
    void N6Click();
    void CheckLogChain();
    void BtnChainRowClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ListView1Select(int row);

    FirstShow m_firstShow;

    ListSearchBar *SearchBar;
    QToolButton *SpeedButton3; // 查询
    QToolButton *SpBtClose;    // 退出
    ListStatusBar *StatusBar1;
    QMenu *PopupMenu1;
    QAction *N1; // 刷新 (F5)
    QAction *N2; // 全选
    QAction *N3; // 全清
    QAction *N4; // 反选
    QAction *N5; // 删除
    QAction *N6; // 导出Excel
    // The state of the log's hash chain and its head, in the status bar; the button selects
    // the first row that does not follow.
    QLabel *LabelChain;
    QLabel *LabelChainHead;
    QToolButton *BtnChainRow;
};
