/*
 * Builds the edit dialog of one entity record. It has one field per EditField, which is a custom
 * widget, an editable combo of choices or a line edit, plus previous/next buttons and the save
 * buttons. Fields are filled from the current row of the shared ListView. LoadedText keeps the
 * texts as loaded, so that CheckModified can ask before a changed record is left. SaveRecord
 * writes through SaveEditRecord, then updates or appends the list row and reloads. Stepping and
 * closing pass through CheckModified first. Leaving the name or spell-code field fills an empty
 * spell code from the name.
 */
#include "ui/edit/EditDialog.h"

#include "data/SpellCode.h"
#include "ui/EnterWalk.h"
#include "ui/FormToolButton.h"
#include "ui/UiServices.h"
#include "ui/edit/EditRecord.h"
#include "ui/edit/SaveButtons.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives the text editor behind a field: the line edit itself, or the line edit of an editable
// combo. Any other widget gives null; its text then reads as empty and cannot be set.
QLineEdit *lineEditOf(QWidget *field) {
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit;
    if (auto *box = qobject_cast<QComboBox *>(field))
        return box->lineEdit();
    return nullptr;
}

QWidget *makeField(const EditField &field, QWidget *parent) {
    QLineEdit *edit = nullptr;
    QWidget *widget = nullptr;
    if (field.widget) {
        widget = field.widget(parent);
        edit = lineEditOf(widget);
    } else if (!field.choices.isEmpty()) {
        auto *box = new QComboBox(parent);
        // The user may type text outside the choices. That text is neither added to the list nor
        // completed from it.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(field.choices);
        box->setCompleter(nullptr);
        edit = box->lineEdit();
        widget = box;
    } else {
        edit = new QLineEdit(parent);
        widget = edit;
    }
    widget->setObjectName(field.control);
    // The length limit applies only where there is a line edit.
    if (edit)
        edit->setMaxLength(field.limit);
    if (!field.hint.isEmpty()) {
        widget->setToolTip(field.hint);
        if (edit)
            edit->setPlaceholderText(field.hint);
    }
    widget->setMinimumWidth(220);
    return widget;
}

} // namespace

TEditDialog::TEditDialog(const EditEntity &entity, ListView *list, RecordMode editMode, QWidget *parent)
    : QDialog(parent)
    , EditMode(editMode)
    , m_entity(entity)
    , m_list(list) {
    setObjectName(entity.dialogName);
    setWindowTitle(entity.dialogCaption);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    for (const EditField &field : entity.fields) {
        QWidget *widget = makeField(field, this);
        Fields.append(widget);
        auto *label = new QLabel(field.label, this);
        label->setBuddy(widget);
        form->addRow(label, widget);
        // Lets eventFilter see focus leave the name or spell-code field.
        if (QLineEdit *edit = lineEditOf(widget))
            edit->installEventFilter(this);
    }
    // One loaded text per field, at the same index as Fields and entity.fields.
    LoadedText.resize(Fields.size());

    SpeedButton1 = FormToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("前一记录(&B)"),
                                  QStyle::SP_ArrowBack);
    SpeedButton2 = FormToolButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("后一记录(&N)"),
                                  QStyle::SP_ArrowForward);
    const SaveButtons buttons = MakeSaveButtons(this);
    BitBtn1 = buttons.saveNew;
    BitBtn2 = buttons.saveClose;
    BitBtn3 = buttons.cancel;

    auto *steps = new QHBoxLayout;
    steps->addWidget(SpeedButton1);
    steps->addWidget(SpeedButton2);
    steps->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addLayout(steps);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the dialog keeps its size

    // Tab runs through the fields in order, then through the three save buttons.
    for (int i = 0; i + 1 < Fields.size(); ++i)
        setTabOrder(Fields[i], Fields[i + 1]);
    if (!Fields.isEmpty())
        setTabOrder(Fields.last(), BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    m_walk = new EnterWalk(Fields, this);
    if (!Fields.isEmpty())
        m_walk->setStep(Fields.last(), [buttons] {
            buttons.firstEnabled()->setFocus(Qt::TabFocusReason);
            return true;
        });

    connect(SpeedButton1, &QToolButton::clicked, this, &TEditDialog::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TEditDialog::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TEditDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TEditDialog::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TEditDialog::BitBtn3Click);
}

QStringList TEditDialog::fieldTexts() const {
    QStringList texts;
    for (QWidget *field : Fields) {
        const QLineEdit *edit = lineEditOf(field);
        texts.append(edit ? edit->text() : QString());
    }
    return texts;
}

void TEditDialog::setFieldText(int field, const QString &text) {
    QLineEdit *edit = lineEditOf(Fields.value(field));
    if (!edit)
        return;
    // A stored text may be longer than the input limit (a receipt line adds its unit or remark
    // as typed): it is shown whole, since a cut text would count as a change and be saved cut.
    edit->setMaxLength(std::max(m_entity.fields[field].limit, static_cast<int>(text.size())));
    edit->setText(text);
}

void TEditDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_firstShow.take(event))
        return;
    // Edit mode loads the list's current row; new mode loads the empty record.
    LoadRecord(EditMode == RecordMode::Edit ? RecordLoad::FromList : RecordLoad::Empty);
    // CheckModified asks nothing while Cancelled is true, so the dialog starts with it cleared.
    Cancelled = false;
    // The window system's activation comes after this and would select the whole text.
    QTimer::singleShot(0, this, [this] { focusField(0); });
}

void TEditDialog::LoadRecord(RecordLoad L) {
    // Read again on every load, so after a step or a save the dialog follows the list's selection.
    m_current = m_list->currentRow();
    const ListModel *model = m_list->listModel();
    if (L == RecordLoad::FromList && m_current >= 0)
        for (int i = 0; i < Fields.size(); ++i)
            setFieldText(i, model->cell(m_current, i));
    // AfterSave leaves the fields as SaveRecord set them. It takes RecordId and the loaded texts
    // from the updated row, so the saved state counts as unchanged.
    if ((L == RecordLoad::FromList || L == RecordLoad::AfterSave) && m_current >= 0) {
        RecordId = model->hidden(m_current, 0).toInt();
        for (int i = 0; i < Fields.size(); ++i)
            LoadedText[i] = model->cell(m_current, i);
    }
    if (L == RecordLoad::Empty) {
        // A field with entries starts on its first one, which alone is no change.
        for (int i = 0; i < Fields.size(); ++i) {
            // value(0) gives an empty text for a field without choices.
            LoadedText[i] = m_entity.fields[i].choices.value(0);
            setFieldText(i, LoadedText[i]);
        }
    }
    recordLoaded(L);
    focusField(0);
}

void TEditDialog::focusField(int field) {
    QWidget *widget = Fields.value(field);
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    if (QLineEdit *edit = lineEditOf(widget)) {
        edit->deselect();
        edit->end(false);
    }
}

bool TEditDialog::CheckModified() {
    // No question is asked when Cancelled is set or when the stored texts equal LoadedText. The
    // button passed is BitBtn1 in new mode and BitBtn2 in edit mode.
    return MayLeaveEdit(!Cancelled && storedTexts() != LoadedText,
                        EditMode == RecordMode::New ? BitBtn1 : BitBtn2,
                        [this] { return SaveRecord(EditMode); });
}

bool MayLeaveChangedFields(const std::function<bool()> &save) {
    return MayLeaveUnsaved(QStringLiteral("当前数据已更改，是否保存？"), save);
}

bool TEditDialog::SaveRecord(RecordMode S) {
    ListModel *model = m_list->listModel();
    if (S == RecordMode::Edit) {
        // The row index may no longer fit the list, for example after rows were removed.
        if (m_current < 0 || m_current >= model->rowCount())
            return false; // nothing to save into
        // Read again, so that an edit saves into the row that is shown.
        RecordId = model->hidden(m_current, 0).toInt();
    }
    prepareFields(); // also when a field was typed and saved without leaving it
    const SaveOutcome outcome = SaveEditRecord(m_entity, S, storedTexts(), LoadedText, RecordId);
    if (!outcome.ok) {
        // A failed new record goes back to RecordId 0.
        if (S == RecordMode::New)
            RecordId = 0;
        ShowInfo(outcome.message);
        // Focus moves to the field the outcome names, so that the user can correct it.
        focusField(outcome.focusField);
        return false;
    }
    RecordId = outcome.recordId;
    // The code as stored: trimmed, or generated for a new row.
    QStringList shown = fieldTexts();
    const int code = m_entity.fieldOf(EditField::Role::Code);
    // Only the code field takes the stored text; the other fields keep what was typed.
    if (code >= 0)
        shown[code] = outcome.texts.value(code);
    if (S == RecordMode::Edit) {
        if (code >= 0)
            setFieldText(code, shown[code]);
        // The list row is rewritten only when the save actually wrote.
        if (outcome.wrote)
            model->setRow(m_current, EntityRow(m_entity, shown, outcome.texts, RecordId));
        LoadRecord(RecordLoad::AfterSave);
        return true;
    }
    model->appendRow(EntityRow(m_entity, shown, outcome.texts, RecordId));
    // The new row is appended and selected as the last row. The fields are then emptied for the
    // next new record, and the mode stays New.
    m_list->selectRow(model->rowCount() - 1);
    LoadRecord(RecordLoad::Empty);
    return true;
}

void TEditDialog::step(int delta) {
    const int rows = m_list->listModel()->rowCount();
    // When CheckModified refuses (cancel or failed save), the record stays where it is.
    if (rows == 0 || !CheckModified())
        return;
    // Stepping turns a new-record dialog into an edit dialog, even when the target is out of
    // range. For example, with 5 rows, current row 4 and delta +1, the target is 5 and nothing
    // moves. With no current row, either direction goes to row 0.
    EditMode = RecordMode::Edit;
    const int current = m_list->currentRow();
    const int target = current < 0 ? 0 : current + delta;
    if (target < 0 || target >= rows)
        return;
    m_list->selectRow(target);
    LoadRecord(RecordLoad::FromList);
}

void TEditDialog::SpeedButton1Click() {
    step(-1);
}

void TEditDialog::SpeedButton2Click() {
    step(1);
}

void TEditDialog::BitBtn1Click() {
    SaveRecord(RecordMode::New);
}

void TEditDialog::BitBtn2Click() {
    if (SaveRecord(EditMode))
        leaveBy(QDialog::Accepted);
}

void TEditDialog::BitBtn3Click() {
    // Set before leaveBy, so CheckModified asks nothing and the dialog closes unsaved.
    Cancelled = true;
    leaveBy(QDialog::Rejected);
}

void TEditDialog::reject() {
    // Esc and the window's close button reach here. Unlike "取消", they pass through the change
    // question.
    leaveBy(QDialog::Rejected);
}

bool TEditDialog::leaveBy(int result) {
    // Keeps the dialog open and returns false when the user cancels or the save fails.
    if (!CheckModified())
        return false;
    QDialog::done(result);
    return true;
}

void TEditDialog::prepareFields() {
    fillSpellCode();
}

void TEditDialog::fillSpellCode() {
    const int name = m_entity.fieldOf(EditField::Role::Name);
    const int spell = m_entity.fieldOf(EditField::Role::SpellCode);
    if (name < 0 || spell < 0)
        return;
    const QStringList texts = fieldTexts();
    // Only an empty spell code is filled; one the user typed is kept.
    if (texts[spell].isEmpty() && !texts[name].isEmpty())
        setFieldText(spell, GetSpellCode(texts[name]));
}

bool TEditDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        const int name = m_entity.fieldOf(EditField::Role::Name);
        const int spell = m_entity.fieldOf(EditField::Role::SpellCode);
        QLineEdit *left = qobject_cast<QLineEdit *>(watched);
        // Leaving any other field does nothing. A role that is absent gives index -1, and that
        // never matches.
        if (left && (left == lineEditOf(Fields.value(name)) || left == lineEditOf(Fields.value(spell))))
            fillSpellCode();
    }
    // The event is never swallowed, so the focus change goes on.
    return QDialog::eventFilter(watched, event);
}

void ShowEditDialog(const EditEntity &entity, ListView *list, RecordMode editMode, QWidget *parent) {
    // Modal and on the stack: the dialog is destroyed as soon as exec returns.
    TEditDialog dialog(entity, list, editMode, parent);
    dialog.exec();
}
