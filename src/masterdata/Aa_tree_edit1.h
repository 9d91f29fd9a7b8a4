#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "分类资料": adds a category beside (NewSibling) or below (NewChild) the selected one, or
// renames and recodes one (Edit). "保存新增(&S)" stays open for the next category under the same
// parent; the category dialog reloads its tree when saved() is set after it closes.
class TForm_AA_Tree_Edit1 : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Tree_Edit1)

public:
    enum Mode { NewSibling = 0, NewChild = 1, Edit = 2 };

    TForm_AA_Tree_Edit1(Mode mode, int parentId, const QString &table, const QString &keyColumn,
                        QWidget *parent = nullptr);

    // Edit: the category being edited, its name and code put into the fields.
    void setRecord(int id, const QString &name, const QString &code);
    bool saved() const { return m_saved; }

    // The save of both save buttons; false when it refused (its message shown).
    bool SaveRecord();
    // Whether the dialog may close: asks to save changed fields.
    bool CheckModified();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool saveEdit(const QString &name, const QString &code);
    bool saveNew(const QString &name, const QString &code);

    Mode m_mode;
    int m_parentId;
    int m_id = 0;
    QString m_table;
    QString m_keyColumn;
    QString m_loadedName;
    QString m_loadedCode;
    bool m_saved = false;
    bool m_cancelled = false;

    QLineEdit *Edit1; // 名称
    QLineEdit *Edit2; // 编号
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
};
