#pragma once

#include "ui/FirstShow.h"
#include "ui/edit/EditEntity.h"
#include "ui/edit/EditorFactory.h"

#include <QDialog>

class ListView;
class QAction;
class QMenu;
class QToolButton;

// The simple list of a master-data table (units, remark phrases, payment methods): a modal
// dialog with a tool bar "新增", "修改", "删除", "退出" over the list, which loads when the
// dialog is shown and on "刷新" (F5); its popup also offers "全部删除" and "导出Excel".
// A double-click edits, Esc closes; it cannot be made smaller than 430 × 500.
class TSimpleListDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSimpleListDialog)

public:
    TSimpleListDialog(const EditEntity &entity, EditorFactory editor, QWidget *parent = nullptr);

    const EditEntity &entity() const { return m_entity; }

public slots:
    void FormShow();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void N4Click();
    void N8Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openEditor(RecordMode editMode);

    EditEntity m_entity;
    EditorFactory m_editor;
    FirstShow m_firstShow{FirstShow::Counts::ProgramShowOnly};

    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    ListView *ListView1;
    QMenu *PopupMenu1;
    QAction *N6; // 刷新
    QAction *N4; // 全部删除
    QAction *N8; // 导出Excel
};
