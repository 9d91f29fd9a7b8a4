/*
 * Builds the receipt header and ties its fields into one Tab and Enter order. The constructor lays
 * out the title strip and the header panel, then chains the twelve fields for both Tab and the
 * Enter walk, then attaches the paying-party lookup. Typing in the paying-party box runs
 * LookupStatement over aa_company and shows the rows in CompanyDB on the overlay. Picking a row
 * fills the name, contact, telephone and address and moves on to the supervisor box. setHeader and
 * readHeader copy a ReceiptDraft to and from the widgets.
 */
#include "receipts/ReceiptHeaderForm.h"

#include "receipts/ReceiptFieldLimits.h"
#include "receipts/ReceiptFormWidgets.h"
#include "receipts/ReceiptLookups.h"
#include "ui/EnterWalk.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupField.h"
#include "ui/LookupGrid.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ReceiptFormWidgets;

ReceiptHeaderForm::ReceiptHeaderForm(const QString &title, QWidget *overlay, QWidget *parent)
    : QWidget(parent)
    , m_overlay(overlay) {
    setObjectName(QStringLiteral("ReceiptHeaderForm"));
    // The layout must exist before buildTitleStrip, which reaches it through layout() and adds the
    // strip to it; building the strip first makes the strip the top row above Panel2.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    buildTitleStrip(title);
    buildPanel();
    layout->addWidget(Panel2);

    // Tab and Enter walk through the same fields; the paying-party box picks on Enter while its
    // lookup shows and the remark goes on into the grid.
    const QList<QWidget *> fields{DateTimePicker1, Edit1, EditOP, BoxCompany, Edit7,   Edit8,
                                  Edit2,           BoxZG, BoxKJ,  BoxSKR,     BoxSKFS, Edit9};
    // Chains each field to the next, so twelve fields give eleven setTabOrder calls, from the date
    // to the remark.
    for (qsizetype i = 1; i < fields.size(); ++i)
        setTabOrder(fields[i - 1], fields[i]);
    auto *walk = new EnterWalk(fields, this);
    // The lambda reads CompanyLookup only when Enter arrives, so it can be set up here before the
    // lookup exists. While the lookup is hidden the step returns false. Otherwise it picks the
    // current row, which also moves focus to BoxZG, and returns true.
    walk->setStep(BoxCompany, [this] {
        if (!CompanyLookup->isShown())
            return false;
        PickCompany();
        return true;
    });
    walk->setStep(Edit9, [this] {
        emit walkedPastRemark();
        return true;
    });

    // The lookup watches its box's keys before the walk does.
    CompanyLookup = new LookupField(
        BoxCompany, CompanyDB,
        [](const QString &typed) { return LookupStatement(QStringLiteral("aa_company"), typed); },
        [this] { CompanyDB->move(BoxCompany->mapTo(m_overlay, QPoint(0, BoxCompany->height() - 1))); }, this);
    // The move callback places CompanyDB at the box's lower-left corner in overlay coordinates. It
    // uses height() - 1 so the list overlaps the box's bottom edge by one pixel.
    CompanyLookup->setObjectName(QStringLiteral("CompanyLookup"));
    connect(CompanyLookup, &LookupField::picked, this, &ReceiptHeaderForm::PickCompany);
}

void ReceiptHeaderForm::buildTitleStrip(const QString &title) {
    Label1 = new QLabel(title, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    // The title is drawn eight points larger than the label's own font, in bold and underlined.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    big.setUnderline(true);
    Label1->setFont(big);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    Edit1 = NamedEdit(this, "Edit1", ReceiptFieldLimits::ShortText);
    Edit1->setMinimumWidth(130);
    Edit1->setMaximumWidth(200);
    EditOP = NamedEdit(this, "EditOP");
    EditOP->setMaximumWidth(110);
    // The operator is shown but not typed; readHeader still copies its text back into the receipt.
    MakeReadOnly(EditOP);

    auto *titleStrip = new QHBoxLayout;
    titleStrip->addWidget(Label1);
    titleStrip->addStretch();
    titleStrip->addWidget(FieldLabel(this, QStringLiteral("  开单日期："), DateTimePicker1));
    titleStrip->addWidget(DateTimePicker1);
    titleStrip->addWidget(FieldLabel(this, QStringLiteral("  单据编号："), Edit1));
    titleStrip->addWidget(Edit1);
    titleStrip->addWidget(FieldLabel(this, QStringLiteral("  开单人："), EditOP));
    titleStrip->addWidget(EditOP);
    // This cast relies on the constructor having set a QVBoxLayout on this widget.
    static_cast<QVBoxLayout *>(layout())->addLayout(titleStrip);
}

void ReceiptHeaderForm::buildPanel() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    BoxCompany = new LookupComboBox(Panel2);
    BoxCompany->setObjectName(QStringLiteral("BoxCompany"));
    // The limit goes on the combo box's line edit, since typed text is what the lookup and
    // readHeader use.
    BoxCompany->lineEdit()->setMaxLength(ReceiptFieldLimits::ShortText);
    Edit7 = NamedEdit(Panel2, "Edit7", ReceiptFieldLimits::Linkman);
    Edit8 = NamedEdit(Panel2, "Edit8", ReceiptFieldLimits::Phone);
    Edit2 = NamedEdit(Panel2, "Edit2", ReceiptFieldLimits::Address);
    BoxZG = PickBox(Panel2, "BoxZG", ReceiptFieldLimits::ShortText);
    BoxKJ = PickBox(Panel2, "BoxKJ", ReceiptFieldLimits::ShortText);
    BoxSKR = PickBox(Panel2, "BoxSKR", ReceiptFieldLimits::ShortText);
    BoxSKFS = PickBox(Panel2, "BoxSKFS", ReceiptFieldLimits::PaymentMethod);
    Edit9 = NamedEdit(Panel2, "Edit9", ReceiptFieldLimits::Remark);

    auto *grid = new QGridLayout(Panel2);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const struct {
        const char *label;
        QWidget *field;
        int row;
        int column;
    } fields[] = {
        {"交款单位：", BoxCompany, 0, 0}, {"联系人：", Edit7, 0, 1},     {"联系电话：", Edit8, 0, 2},
        {"地址：", Edit2, 0, 3},          {"主管：", BoxZG, 1, 0},       {"会计：", BoxKJ, 1, 1},
        {"收款人：", BoxSKR, 1, 2},       {"收款方式：", BoxSKFS, 1, 3},
    };
    for (const auto &f : fields) {
        // Each entry takes two grid columns: the label at column * 2 and the field at column * 2 +
        // 1. For example, BoxSKFS with column 3 lands at grid columns 6 and 7.
        grid->addWidget(FieldLabel(Panel2, QString::fromUtf8(f.label), f.field), f.row, f.column * 2);
        grid->addWidget(f.field, f.row, f.column * 2 + 1);
    }
    grid->addWidget(FieldLabel(Panel2, QStringLiteral("备注："), Edit9), 2, 0);
    // The remark row spans grid columns 1 through 7, under all four field columns.
    grid->addWidget(Edit9, 2, 1, 1, 7);
    for (int column = 1; column < 8; column += 2)
        grid->setColumnStretch(column, 1);
    grid->setColumnStretch(1, 2); // the paying party gets the widest box
    // Column 7 holds the address and the payment method, so these also get double stretch.
    grid->setColumnStretch(7, 2);

    CompanyDB = new LookupGrid({{QStringLiteral("tablecode"), QStringLiteral("编号"), 65, true},
                                {QStringLiteral("name"), QStringLiteral("名称"), 160},
                                {QStringLiteral("namecode"), QStringLiteral("助记码"), 70}},
                               {QStringLiteral("linkman"), QStringLiteral("phone"), QStringLiteral("adr")},
                               m_overlay);
    CompanyDB->setObjectName(QStringLiteral("CompanyDB"));
    // The height holds ten 20-pixel rows, the most that LookupStatement's top 10 returns, plus 26
    // pixels. The width stays as built.
    CompanyDB->resize(CompanyDB->width(), 24 + 10 * 20 + 2);
}

void ReceiptHeaderForm::loadPickLists() {
    ReplaceItems(BoxZG, ReadPickList(PickLists::Supervisors));
    ReplaceItems(BoxKJ, ReadPickList(PickLists::Accountants));
    ReplaceItems(BoxSKR, ReadPickList(PickLists::Payees));
    ReplaceItems(BoxSKFS, ReadPickList(PickLists::PaymentMethods));
}

void ReceiptHeaderForm::setHeader(const ReceiptDraft &receipt) {
    DateTimePicker1->setDate(receipt.billDate);
    Edit1->setText(receipt.billCode);
    EditOP->setText(receipt.opName);
    // Hides any company lookup still showing from earlier typing before the fields are replaced.
    CompanyDB->hide();
    SetBoxText(BoxCompany, receipt.companyName);
    Edit7->setText(receipt.linkman);
    Edit8->setText(receipt.phone);
    Edit2->setText(receipt.adr);
    SetBoxText(BoxZG, receipt.zgName);
    SetBoxText(BoxKJ, receipt.kjName);
    SetBoxText(BoxSKR, receipt.skrName);
    SetBoxText(BoxSKFS, receipt.skfsName);
    Edit9->setText(receipt.remark);
}

void ReceiptHeaderForm::readHeader(ReceiptDraft &receipt) const {
    receipt.billDate = DateTimePicker1->date();
    receipt.billCode = Edit1->text();
    receipt.opName = EditOP->text();
    // Combo boxes give their current text, so a typed name that matches no list item is read as
    // typed.
    receipt.companyName = BoxCompany->currentText();
    receipt.linkman = Edit7->text();
    receipt.phone = Edit8->text();
    receipt.adr = Edit2->text();
    receipt.zgName = BoxZG->currentText();
    receipt.kjName = BoxKJ->currentText();
    receipt.skrName = BoxSKR->currentText();
    receipt.skfsName = BoxSKFS->currentText();
    receipt.remark = Edit9->text();
}

void ReceiptHeaderForm::setBillCode(const QString &code) {
    Edit1->setText(code);
}

void ReceiptHeaderForm::focusBillCode() {
    Edit1->setFocus(Qt::OtherFocusReason);
    // end(false) moves the caret to the end without selecting the text.
    Edit1->end(false);
}

void ReceiptHeaderForm::focusCompany() {
    BoxCompany->setFocus(Qt::OtherFocusReason);
    BoxCompany->lineEdit()->end(false);
}

QWidget *ReceiptHeaderForm::lastField() const {
    return Edit9;
}

void ReceiptHeaderForm::PickCompany() {
    // With no rows in the lookup, nothing is filled; the lookup still hides and focus still moves
    // on.
    if (!CompanyDB->isEmpty()) {
        SetBoxText(BoxCompany, CompanyDB->value(QStringLiteral("name")));
        Edit7->setText(CompanyDB->value(QStringLiteral("linkman")));
        Edit8->setText(CompanyDB->value(QStringLiteral("phone")));
        Edit2->setText(CompanyDB->value(QStringLiteral("adr")));
    }
    CompanyDB->hide();
    // Focus skips contact, telephone and address, which were just filled, and goes to the
    // supervisor box after them.
    BoxZG->setFocus(Qt::TabFocusReason);
}
