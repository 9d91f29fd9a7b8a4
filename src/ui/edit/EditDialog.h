#pragma once

#include "ui/FirstShow.h"
#include "ui/edit/EditEntity.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class EnterWalk;
class ListView;
class QPushButton;
class QToolButton;

// The modal edit dialog of a master-data list: shows one row of the list behind it, saves
// its fields as a new row ("保存新增(&S)") or into the row ("保存退出(&A)"), steps to the
// previous or next row of the list in its current order, and asks "当前数据已更改，是否保存？"
// before it leaves changed fields (by stepping, Esc, the close box or "保存退出(&A)");
// "取消退出(&C)" leaves without asking. What it changes in the database it changes in the list
// at once. The fields, texts and statements come from the entity's description; an entity
// dialog is this class with its description.
class TEditDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditDialog)

public:
    // A new row opens on empty fields, an edit on the list's selected row.
    TEditDialog(const EditEntity &entity, ListView *list, RecordMode editMode, QWidget *parent = nullptr);

    const EditEntity &entity() const { return m_entity; }

    RecordMode EditMode; // stepping sets it to Edit
    int RecordId = 0;    // key of the row edited or just inserted
    bool Cancelled = false;
    QStringList LoadedText; // per field, as last loaded or saved

    // The texts of the fields, in field order.
    QStringList fieldTexts() const;
    void setFieldText(int field, const QString &text);

    void LoadRecord(RecordLoad L);
    // Whether the dialog may leave the fields as they are (asking when they changed).
    bool CheckModified();
    // Saves the fields as a new row, or into the current row.
    bool SaveRecord(RecordMode S);

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The values a save writes and the change test compares with LoadedText, in field order;
    // by default the texts the fields show. An entity stores some fields otherwise (the id of
    // the category whose name a box shows, a price compared as a number).
    virtual QStringList storedTexts() const { return fieldTexts(); }
    // Brings the fields into their stored form before a save; by default fills an empty
    // spell code from the name.
    virtual void prepareFields();
    // Called by LoadRecord(L) once it took the list row, for what an entity keeps beside the
    // cells of the row.
    virtual void recordLoaded(RecordLoad L) { Q_UNUSED(L); }
    ListView *list() const { return m_list; }
    // The list row the dialog stands on; -1 for none.
    int currentRow() const { return m_current; }

private:
    void step(int delta);
    void fillSpellCode();
    void focusField(int field);
    bool leaveBy(int result);

    EditEntity m_entity;
    ListView *m_list;
    int m_current = -1; // the list row the dialog stands on
    EnterWalk *m_walk;
    FirstShow m_firstShow{FirstShow::Counts::ProgramShowOnly};

protected:
    QList<QWidget *> Fields;   // the field controls, in focus order
    QToolButton *SpeedButton1; // 前一记录(&B)
    QToolButton *SpeedButton2; // 后一记录(&N)
    QPushButton *BitBtn1;      // 保存新增(&S)
    QPushButton *BitBtn2;      // 保存退出(&A)
    QPushButton *BitBtn3;      // 取消退出(&C)
};

// Asks "当前数据已更改，是否保存？" before an edit dialog leaves changed fields: Yes saves
// (and leaves only when the save succeeded), No leaves without saving, Cancel stays.
bool MayLeaveChangedFields(const std::function<bool()> &save);

// Opens the entity's edit dialog on the list modally and frees it when it closes.
void ShowEditDialog(const EditEntity &entity, ListView *list, RecordMode editMode, QWidget *parent);
