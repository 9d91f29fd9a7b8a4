/*
 * Signs an operator in to the open book, or unlocks the program for the current operator. The
 * caller sets LoginMode before exec. On the first show, FormShow either pins the name to
 * OperatorName for LeaveLock or loads the book's operators and any remembered login. OK upgrades
 * the schema, checks name and password, remembers them if asked and sets the global LoginOk before
 * accepting. Cancel clears LoginOk and rejects; under LeaveLock, or after a book switch under the
 * main window, it offers to end the program instead. Esc and the close command are ignored.
 */
#include "app/Xt_userlogin.h"

#include "app/ConnectionDialog.h"
#include "app/OperatorLogin.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "ui/ClickLabel.h"
#include "ui/CommandGuard.h"
#include "ui/EnterWalk.h"
#include "ui/PasswordBox.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The banner across the top of the dialog.
QPixmap bannerPixmap() {
    // The gradient fill covers the whole 380 by 80 pixmap before the white title and subtitle are
    // drawn over it.
    QPixmap pixmap(380, 80);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 380, 80);
    gradient.setColorAt(0, QColor(46, 92, 150));
    gradient.setColorAt(1, QColor(96, 150, 206));
    p.fillRect(pixmap.rect(), gradient);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(20, 8, 340, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillo 收据打印"));
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(22, 48, 340, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("开收据、存收据、打收据"));
    return pixmap;
}

} // namespace

TForm_XT_UserLogin::TForm_XT_UserLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form_XT_UserLogin"));
    setWindowTitle(QStringLiteral("系统登陆"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(bannerPixmap());

    BoxOp = new QComboBox(this);
    BoxOp->setObjectName(QStringLiteral("BoxOp"));
    // Editable, so a name can be typed. With no completer and NoInsert, typed names are neither
    // completed nor added to the list.
    BoxOp->setEditable(true);
    BoxOp->setCompleter(nullptr);
    BoxOp->setMaxVisibleItems(20);
    BoxOp->setInsertPolicy(QComboBox::NoInsert);

    MaskEdit1 = NewPasswordBox(this, QStringLiteral("MaskEdit1"));

    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label4 = new ClickLabel(QStringLiteral("<<记住"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setToolTip(QStringLiteral("记住登陆密码"));
    connect(Label4, &ClickLabel::clicked, CheckBox1, &QCheckBox::toggle);

    BitBtn1 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定(&O)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("取消(&C)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_XT_UserLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_XT_UserLogin::BitBtn2Click);

    Label5 = new ClickLabel(QStringLiteral("<a href=\"#\">使用帮助</a>"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    connect(Label5, &ClickLabel::clicked, this,
            [] { OpenWithSystem(AppDir + QStringLiteral("/help/index.html")); });

    ConnectionLink = new ClickLabel(QStringLiteral("<a href=\"#\">数据库连接…</a>"), this);
    ConnectionLink->setObjectName(QStringLiteral("ConnectionLink"));
    connect(ConnectionLink, &ClickLabel::clicked, this, &TForm_XT_UserLogin::ConnectionLinkClick);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("姓   名："), this), 0, 0);
    fields->addWidget(BoxOp, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密   码："), this), 1, 0);
    fields->addWidget(MaskEdit1, 1, 1);
    auto *remember = new QHBoxLayout;
    remember->setSpacing(2);
    remember->addWidget(CheckBox1);
    remember->addWidget(Label4);
    fields->addLayout(remember, 1, 2);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label5);
    buttons->addSpacing(12);
    buttons->addWidget(ConnectionLink);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 16);
    body->setSpacing(12);
    body->addLayout(fields);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter moves from the name to the password. Enter in the password box runs the OK handler
    // directly.
    auto *walk = new EnterWalk({BoxOp, MaskEdit1}, this);
    walk->setStep(MaskEdit1, [this] {
        BitBtn1Click();
        return true;
    });
    // Tab order: name, password, remember, OK, cancel.
    setTabOrder(BoxOp, MaskEdit1);
    setTabOrder(MaskEdit1, CheckBox1);
    setTabOrder(CheckBox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

void TForm_XT_UserLogin::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs after the base handling, and only when m_firstShow.take accepts the event,
    // because it refills the fields.
    if (m_firstShow.take(event)) {
        FormShow();
    }
}

void TForm_XT_UserLogin::FormShow() {
    // LoginMode is read here rather than in the constructor, so RunLoginDialog can set it between
    // construction and exec. In LeaveLock the list holds only the current operator and is
    // disabled, and the remember controls and connection link are hidden.
    if (LoginMode == ::LoginMode::LeaveLock) {
        setWindowTitle(QStringLiteral("离开锁定"));
        BoxOp->clear();
        BoxOp->addItem(OperatorName);
        BoxOp->setCurrentIndex(0);
        BoxOp->setEnabled(false);
        CheckBox1->hide();
        Label4->hide();
        ConnectionLink->hide();
        MaskEdit1->setFocus();
        return;
    }
    LoadOperators();
}

void TForm_XT_UserLogin::ConnectionLinkClick() {
    TForm_Connection dialog(this);
    // If the dialog is cancelled, or it leaves the same book open, the operator list is kept as it
    // is.
    if (dialog.exec() == QDialog::Accepted && dialog.bookChanged()) {
        // Under the main window the operator logged in belongs to the book that was open.
        m_bookSwitched = MainShown;
        LoadOperators();
    }
}

void TForm_XT_UserLogin::LoadOperators() {
    RunCommand([this] {
        BoxOp->clear();
        BoxOp->addItems(LoadOperatorNames());
        const RememberedLogin remembered = ReadRememberedLogin();
        // A remembered name fills the edit text even when it is not in the list. With none, the
        // text is cleared and the name box takes focus.
        if (!remembered.name.isEmpty()) {
            BoxOp->setEditText(remembered.name);
            MaskEdit1->setText(remembered.password);
            CheckBox1->setChecked(true);
            BitBtn1->setFocus();
        } else {
            BoxOp->setEditText(QString());
            BoxOp->setFocus();
        }
    });
}

void TForm_XT_UserLogin::BitBtn1Click() {
    RunCommand([this] {
        UpgradeSchema();
        const QString name = BoxOp->currentText();
        // currentText is whatever the edit shows, typed or chosen. Both failures return before
        // LoginOk is set, keeping the dialog open. After a wrong password, the name gets focus
        // only while it is enabled, which it is not in LeaveLock.
        switch (CheckLogin(name, MaskEdit1->text())) {
        case LoginCheck::EmptyName:
            ShowInfo(QStringLiteral("姓名不能为空，请重新选择！"));
            BoxOp->setFocus();
            return;
        case LoginCheck::Wrong:
            ShowInfo(QStringLiteral("姓名或密码有误，请重新输入！"));
            if (BoxOp->isEnabled())
                BoxOp->setFocus();
            else
                MaskEdit1->setFocus();
            return;
        case LoginCheck::Ok:
            break;
        }
        // LeaveLock never stores or clears the remembered login; its checkbox is hidden in that
        // mode.
        if (LoginMode != ::LoginMode::LeaveLock)
            RememberLogin(CheckBox1->isChecked(), name, MaskEdit1->text());
        // LoginOk is the result read by RunLoginDialog's caller. m_leaving tells closeEvent that a
        // button is closing the dialog.
        LoginOk = true;
        m_leaving = true;
        accept();
    });
}

void TForm_XT_UserLogin::BitBtn2Click() {
    // Here cancelling cannot return to the caller. It either ends the program through
    // TerminateProgram or, if declined, stays in the dialog.
    if (LoginMode == ::LoginMode::LeaveLock || m_bookSwitched) {
        if (AskYesNo(QStringLiteral("是否确定退出？")))
            TerminateProgram(0);
        return;
    }
    LoginOk = false;
    m_leaving = true;
    // Calls the base reject directly, because this class's own reject does nothing.
    QDialog::reject();
}

void TForm_XT_UserLogin::closeEvent(QCloseEvent *event) {
    // The window's close command is ignored: only the two buttons leave the dialog.
    if (m_leaving)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Empty, so Esc and any other reject() call keep the dialog open; Cancel bypasses it.
void TForm_XT_UserLogin::reject() {
    // Esc does not leave the dialog either.
}

void RunLoginDialog(LoginMode mode, QWidget *owner) {
    // The dialog is parented to owner only once the main window is shown; at start-up it has no
    // parent.
    TForm_XT_UserLogin dialog(MainShown ? owner : nullptr);
    dialog.LoginMode = mode;
    dialog.exec();
}
