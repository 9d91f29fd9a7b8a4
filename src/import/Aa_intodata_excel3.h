#pragma once

#include "import/ImportCategory.h"
#include "import/SheetTable.h"

#include <QDialog>
#include <memory>

class ClickLabel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class ListView;
class SpreadsheetReader;
class TInputData_Excel3Func;

// "数据导入": the three-page wizard that imports goods from a worksheet. Page 1 chooses the
// import category, the file and the worksheet; page 2 matches the system fields to the
// sheet's columns, offering the matching last confirmed for the same header row; page 3 runs
// the import and lists the rows that went in and those that did not. The window cannot be
// closed while an import runs.
class TForm_AA_InToData_Excel3 : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_InToData_Excel3)

public:
    // category: the number of the import category to select first.
    explicit TForm_AA_InToData_Excel3(QWidget *parent = nullptr, int category = 0);
    ~TForm_AA_InToData_Excel3() override;

    static inline const QString Caption = QStringLiteral("数据导入");
    static inline const QString FileFilter = QStringLiteral("xls files(*.xls);;xlsx files(*.xlsx)");

    QStackedWidget *Pages;
    QFrame *Panel1;
    QFrame *Panel4; // illustration
    QComboBox *ComboBox3;
    ClickLabel *Label5;
    QLineEdit *Edit1;
    QToolButton *SpeedButton1;
    QComboBox *ComboBox1;
    QFrame *Panel2;
    QTableWidget *ValueListEditor1; // FieldMap: "系统字段" / "文件字段"
    QFrame *Panel3;
    ListView *ListView3; // successes
    ListView *ListView2; // errors
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1; // "上一步"
    QPushButton *BitBtn2; // "下一步"
    QPushButton *BitBtn4; // "退出"

    // The matching as the grid holds it.
    FieldMap fieldMap() const;
    // The picker of a matching row (its value is chosen from it).
    QComboBox *fieldPicker(int row) const;

public slots:
    void FormShow();
    void SpeedButton1Click();
    void Label5Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void ExportSuccessClick();
    void ExportErrorClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *buildPage1();
    QFrame *buildPage2();
    QFrame *buildPage3();
    ListView *buildList(const QString &heading, const QString &name);
    void nextOnPage1();
    void nextOnPage2();
    void fillFieldMap(const FieldMap &matched, const QStringList &columns);
    void exportList(const ListView *list, const QString &path);
    const ImportCategory *category() const;
    bool importing() const;

    SheetTable m_sheet;
    std::unique_ptr<TInputData_Excel3Func> m_task;
};
