/*
 * Edits a single category node: its name and code, either as a new sibling, a new child, or a
 * change to an existing node. The dialog takes a snapshot of both texts when it is shown. Every
 * way of closing passes through done(), where CheckModified compares the texts with that snapshot
 * and may save or keep the dialog open. A successful save updates the snapshot and sets m_saved,
 * which the caller reads. "Save new" keeps the dialog open for the next entry.
 */
#include "masterdata/Aa_tree_edit1.h"

#include "data/DbFailureReason.h"
#include "data/Sharedm2.h"
#include "data/SpellCode.h"
#include "data/StatementRoutines.h"
#include "masterdata/CategoryCode.h"
#include "ui/EnterWalk.h"
#include "ui/UiServices.h"
#include "ui/edit/SaveButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TForm_AA_Tree_Edit1::TForm_AA_Tree_Edit1(Mode mode, int parentId, const QString &table,
                                         const QString &keyColumn, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_parentId(parentId)
    , m_table(table)
    , m_keyColumn(keyColumn) {
    setObjectName(QStringLiteral("Form_AA_Tree_Edit1"));
    setWindowTitle(QStringLiteral("分类资料"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(50);
    const SaveButtons buttons = MakeSaveButtons(this, {.icons = false, .autoDefault = false});
    BitBtn1 = buttons.saveNew;
    BitBtn2 = buttons.saveClose;
    BitBtn3 = buttons.cancel;

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("名称："), Edit1);
    fields->addRow(QStringLiteral("编号："), Edit2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(260);

    auto *walk = new EnterWalk({Edit1, Edit2}, this);
    // Enter in Edit2 moves focus to the first enabled button; returning true marks the key as
    // handled.
    walk->setStep(Edit2, [buttons] {
        buttons.firstEnabled()->setFocus();
        return true;
    });

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AA_Tree_Edit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_AA_Tree_Edit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_AA_Tree_Edit1::BitBtn3Click);
}

// Call before exec(): showEvent takes these texts as the loaded ones in Edit mode.
void TForm_AA_Tree_Edit1::setRecord(int id, const QString &name, const QString &code) {
    m_id = id;
    Edit1->setText(name);
    Edit2->setText(code);
}

void TForm_AA_Tree_Edit1::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Shows the system sends on its own, such as a restore, keep the snapshot and the typed texts.
    if (event->spontaneous())
        return;
    m_loadedName = m_mode == Edit ? Edit1->text() : QString();
    m_loadedCode = m_mode == Edit ? Edit2->text() : QString();
    // Each show starts uncancelled, so a cancel from an earlier run does not skip the check.
    m_cancelled = false;
    Edit1->setFocus();
    Edit1->end(false);
}

bool TForm_AA_Tree_Edit1::CheckModified() {
    const bool changed = (Edit1->text() != m_loadedName || Edit2->text() != m_loadedCode) && !m_cancelled;
    // The save offered is the one of the button that would normally be used: "save new" for a new
    // sibling, "save and close" otherwise; the result decides whether the dialog may close.
    return MayLeaveEdit(changed, m_mode == NewSibling ? BitBtn1 : BitBtn2, [this] { return SaveRecord(); });
}

void TForm_AA_Tree_Edit1::done(int result) {
    // Esc, the buttons and the close box all end here: the change check may keep it open.
    if (!CheckModified())
        return;
    QDialog::done(result);
}

bool TForm_AA_Tree_Edit1::SaveRecord() {
    const QString name = Edit1->text();
    const QString code = Edit2->text();
    // The check uses trimmed text, but the untrimmed text is what gets stored.
    if (name.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("名称不能为空！"));
        Edit1->setFocus();
        return false;
    }
    if (code.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("编号不能为空！"));
        Edit2->setFocus();
        return false;
    }
    return m_mode == Edit ? saveEdit(name, code) : saveNew(name, code);
}

bool TForm_AA_Tree_Edit1::saveEdit(const QString &name, const QString &code) {
    // Nothing changed means success without any SQL.
    if (name == m_loadedName && code == m_loadedCode)
        return true;
    QString set;
    if (name != m_loadedName)
        set = QStringLiteral("name='") + QuoteSql(name) + QStringLiteral("',namecode='") +
              QuoteSql(GetSpellCode(name)) + QStringLiteral("',");
    if (code != m_loadedCode) {
        // The count starts at 1, so a failed query can never pass as "no duplicate".
        qint64 count = 1;
        try {
            DbQuery &query = ShareDM1->ShareQuery1;
            query.open(QStringLiteral("select count(") + m_keyColumn + QStringLiteral(") as iCnt from ") +
                       m_table + QStringLiteral(" where tablecode='") + QuoteSql(code) + u'\'');
            count = query.asInteger("iCnt");
            query.close();
        } catch (const std::exception &error) {
            ShareDM1->ShareQuery1.close();
            ShowInfo(FailureMessage(QStringLiteral("保存失败！"), error));
            Edit1->setFocus();
            return false;
        }
        if (count > 0) {
            ShowInfo(QStringLiteral("编号重复！"));
            Edit2->setFocus();
            return false;
        }
        set += QStringLiteral("tablecode='") + QuoteSql(code) + QStringLiteral("',");
    }
    // Each part ends in a comma; chop drops the last one, e.g. "tablecode='A1'," becomes
    // "tablecode='A1'".
    set.chop(1);
    if (!UpdateRows(m_table, set, m_keyColumn + u'=' + QString::number(m_id))) {
        ShowInfo(FailureMessage(QStringLiteral("保存失败！"), LastStatementFailure()));
        Edit1->setFocus();
        return false;
    }
    // Updating the snapshot makes a later close see no change.
    m_loadedName = name;
    m_loadedCode = code;
    m_saved = true;
    return true;
}

bool TForm_AA_Tree_Edit1::saveNew(const QString &name, const QString &code) {
    // The values are name, spell code, code and parent id, in that order; the code condition is
    // handed over for AddCategoryNode's duplicate check.
    const QString values = u'\'' + QuoteSql(name) + QStringLiteral("','") + QuoteSql(GetSpellCode(name)) +
                           QStringLiteral("','") + QuoteSql(code) + QStringLiteral("',") +
                           QString::number(m_parentId);
    const QString result = AddCategoryNode(
        m_table, values, QStringLiteral("tablecode='") + QuoteSql(code) + u'\'', m_keyColumn, m_parentId);
    // An empty result means success; anything else is the message to show.
    if (!result.isEmpty()) {
        ShowInfo(result);
        Edit1->setFocus();
        return false;
    }
    Edit1->clear();
    m_loadedName.clear();
    // The name and its snapshot are cleared but the code stays in Edit2 as loaded, so closing
    // straight after does not prompt.
    m_loadedCode = code;
    Edit1->setFocus();
    m_saved = true;
    return true;
}

void TForm_AA_Tree_Edit1::BitBtn1Click() {
    // The dialog stays open for the next entry whatever the outcome.
    SaveRecord();
}

void TForm_AA_Tree_Edit1::BitBtn2Click() {
    // A failed save keeps the dialog open with the focus set by SaveRecord.
    if (SaveRecord())
        accept();
}

void TForm_AA_Tree_Edit1::BitBtn3Click() {
    // Set before reject so that done() lets the dialog close without asking to save.
    m_cancelled = true;
    reject();
}
