/*
 * Builds and drives the three-page goods import wizard. Page 1 picks a category, a file and a
 * worksheet; page 2 gives each system field a combo box of the sheet's columns; page 3 shows the
 * success and error lists. BitBtn2 moves forward through nextOnPage1, which reads the sheet into
 * m_sheet and fills the grid, and then nextOnPage2, which checks and remembers the matching and
 * starts a TInputData_Excel3Func over m_sheet. While that task runs, paging, Esc and closing are
 * refused, and closing is also refused while BitBtn4, which is handed to the task, is disabled.
 */
#include "import/Aa_intodata_excel3.h"

#include "data/Clock.h"
#include "import/ImportResultFiles.h"
#include "import/RememberedFieldMap.h"
#include "import/SpreadsheetError.h"
#include "import/SpreadsheetReader.h"
#include "import/TInputData_Excel3Func.h"
#include "ui/ClickLabel.h"
#include "ui/UiServices.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {
QLabel *label(const QString &text, QWidget *parent) {
    return new QLabel(text, parent);
}
} // namespace

// ComboBox3 exists only after buildPage1 has run, so the pages are built before the categories are
// filled in. A categoryNumber that no item carries leaves no item selected.
TForm_AA_InToData_Excel3::TForm_AA_InToData_Excel3(QWidget *parent, int categoryNumber)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_AA_InToData_Excel3"));
    setWindowTitle(Caption);
    // CustomizeWindowHint with only the title hint leaves the title bar without a close button, so
    // closing goes through BitBtn4, closeEvent and reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(511, 350);
    setModal(true);

    Pages = new QStackedWidget(this);
    Pages->addWidget(buildPage1());
    Pages->addWidget(buildPage2());
    Pages->addWidget(buildPage3());

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    BitBtn1 = new QPushButton(QStringLiteral("上一步"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("下一步"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn4 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    // With auto-default off, Enter in the file box or in a picker does not press one of these
    // buttons.
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn4})
        button->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AA_InToData_Excel3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_AA_InToData_Excel3::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);

    // Each item carries its category number as data, and category() reads it back from the current
    // item.
    for (const ImportCategory &c : ImportCategory::all())
        ComboBox3->addItem(c.name, c.number);
    ComboBox3->setCurrentIndex(ComboBox3->findData(categoryNumber));
    FormShow();
}

TForm_AA_InToData_Excel3::~TForm_AA_InToData_Excel3() = default;

QFrame *TForm_AA_InToData_Excel3::buildPage1() {
    Panel1 = new QFrame;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel4 = new QFrame(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    Panel4->setFixedWidth(130);
    auto *picture = new QVBoxLayout(Panel4);
    auto *art = label(QStringLiteral("Excel\n↓\n商品资料"), Panel4);
    art->setAlignment(Qt::AlignCenter);
    QFont big = art->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    art->setFont(big);
    art->setStyleSheet(QStringLiteral("color: #1d6f42;"));
    picture->addWidget(art);

    ComboBox3 = new QComboBox(Panel1);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    Label5 = new ClickLabel(QStringLiteral("<u>导入模板</u>"), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->setToolTip(QStringLiteral("查看导入模板"));
    Label5->setStyleSheet(QStringLiteral("color: blue;"));
    connect(Label5, &ClickLabel::clicked, this, &TForm_AA_InToData_Excel3::Label5Click);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_AA_InToData_Excel3::SpeedButton1Click);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));

    auto *fileLine = new QHBoxLayout;
    fileLine->addWidget(Edit1, 1);
    fileLine->addWidget(SpeedButton1);
    auto *fileCaption = new QHBoxLayout;
    fileCaption->addWidget(label(QStringLiteral("2、请选择文件："), Panel1));
    fileCaption->addStretch();
    fileCaption->addWidget(Label5);
    auto *fields = new QVBoxLayout;
    fields->addWidget(label(QStringLiteral("1、请选择导入类别："), Panel1));
    fields->addWidget(ComboBox3);
    fields->addSpacing(8);
    fields->addLayout(fileCaption);
    fields->addLayout(fileLine);
    fields->addSpacing(8);
    fields->addWidget(label(QStringLiteral("3、请选择工作表："), Panel1));
    fields->addWidget(ComboBox1);
    fields->addStretch();
    auto *layout = new QHBoxLayout(Panel1);
    layout->addWidget(Panel4);
    layout->addLayout(fields, 1);
    return Panel1;
}

QFrame *TForm_AA_InToData_Excel3::buildPage2() {
    Panel2 = new QFrame;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Editing is off, so the matching changes only through the combo boxes that fillFieldMap
    // places in column 1.
    ValueListEditor1 = new QTableWidget(0, 2, Panel2);
    ValueListEditor1->setObjectName(QStringLiteral("ValueListEditor1"));
    ValueListEditor1->setHorizontalHeaderLabels({QStringLiteral("系统字段"), QStringLiteral("文件字段")});
    ValueListEditor1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ValueListEditor1->verticalHeader()->hide();
    ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *caption = new QHBoxLayout;
    caption->addWidget(label(QStringLiteral("请选择系统和文件字段进行匹配："), Panel2));
    auto *required = label(QStringLiteral("(带*号的为必选字段)"), Panel2);
    required->setStyleSheet(QStringLiteral("color: red;"));
    caption->addWidget(required);
    caption->addStretch();
    auto *layout = new QVBoxLayout(Panel2);
    layout->addLayout(caption);
    layout->addWidget(ValueListEditor1, 1);
    return Panel2;
}

ListView *TForm_AA_InToData_Excel3::buildList(const QString &heading, const QString &name) {
    // A sheet of 65,536 rows lists as many lines: the list kit's model, not an item widget.
    auto *list = new ListView(ListColumns{TextColumn(heading, 360)}, Panel3);
    list->setObjectName(name);
    list->setToolTip(QStringLiteral("单击右键导出"));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both export actions are offered on either list, and each action always exports its own list,
    // whichever list was right-clicked.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("导出成功信息(Txt)"), this,
                       &TForm_AA_InToData_Excel3::ExportSuccessClick);
        menu.addAction(QStringLiteral("导出错误信息(Txt)"), this,
                       &TForm_AA_InToData_Excel3::ExportErrorClick);
        menu.exec(list->viewport()->mapToGlobal(at));
    });
    return list;
}

QFrame *TForm_AA_InToData_Excel3::buildPage3() {
    Panel3 = new QFrame;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    ListView3 = buildList(QStringLiteral("成功信息"), QStringLiteral("ListView3"));
    ListView2 = buildList(QStringLiteral("错误信息"), QStringLiteral("ListView2"));
    auto *left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("以下成功导入的单据："), Panel3));
    left->addWidget(ListView3, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("以下由于错误未成功导入的单据："), Panel3));
    right->addWidget(ListView2, 1);
    auto *layout = new QHBoxLayout(Panel3);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return Panel3;
}

void TForm_AA_InToData_Excel3::FormShow() {
    Pages->setCurrentWidget(Panel1);
    BitBtn1->setEnabled(false);
    ProgressBar1->hide();
}

// With no item selected the data is invalid and reads as 0. The result can be null, and every
// caller in this file checks for that.
const ImportCategory *TForm_AA_InToData_Excel3::category() const {
    return ImportCategory::byNumber(ComboBox3->currentData().toInt());
}

// A finished task stays in m_task until nextOnPage2 replaces it.
bool TForm_AA_InToData_Excel3::importing() const {
    return m_task && m_task->running();
}

// An empty path changes nothing. The sheet list is cleared before the file is opened, so when the
// reader fails the list stays empty and page 1 will not go on until a readable file is chosen.
void TForm_AA_InToData_Excel3::SpeedButton1Click() {
    const QString path = OpenFileName(Caption, QString(), FileFilter);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        ShowInfo(QStringLiteral("您要导入的文件不存在，请重新选择！"));
        Edit1->setFocus();
        return;
    }
    Edit1->setText(path);
    ComboBox1->clear();
    try {
        ComboBox1->addItems(SpreadsheetReader::open(path)->sheetNames());
        ComboBox1->setFocus();
    } catch (const SpreadsheetError &error) {
        ShowInfo(error.message());
        Edit1->setFocus();
    }
}

void TForm_AA_InToData_Excel3::Label5Click() {
    const ImportCategory *c = category();
    OpenWithSystem(c ? c->templatePath() : QString());
}

// Setting the row count to 0 first drops the old rows together with their pickers. Each picker
// starts with a blank entry, so its index is the column's position plus one. For example, with
// columns {编号, 名称} a field matched to 名称 gets index 2, and a field matched to a column the sheet
// lacks (indexOf gives -1) gets 0, the blank.
void TForm_AA_InToData_Excel3::fillFieldMap(const FieldMap &matched, const QStringList &columns) {
    ValueListEditor1->setRowCount(0);
    ValueListEditor1->setRowCount(static_cast<int>(matched.size()));
    for (int row = 0; row < matched.size(); ++row) {
        auto *key = new QTableWidgetItem(matched.at(row).first);
        // Enabled only, so the system field can be neither edited nor selected.
        key->setFlags(Qt::ItemIsEnabled);
        ValueListEditor1->setItem(row, 0, key);
        auto *picker = new QComboBox;
        picker->setObjectName(QStringLiteral("ValueListEditor1Row%1").arg(row));
        picker->addItem(QString());
        picker->addItems(columns);
        picker->setCurrentIndex(static_cast<int>(columns.indexOf(matched.at(row).second)) + 1);
        // Lets the dialog's eventFilter clear this picker back to the blank entry when Backspace
        // or Delete is pressed.
        picker->installEventFilter(this);
        ValueListEditor1->setCellWidget(row, 1, picker);
    }
}

QComboBox *TForm_AA_InToData_Excel3::fieldPicker(int row) const {
    return qobject_cast<QComboBox *>(ValueListEditor1->cellWidget(row, 1));
}

// A picker left on the blank entry gives an empty column text for its field.
FieldMap TForm_AA_InToData_Excel3::fieldMap() const {
    FieldMap map;
    for (int row = 0; row < ValueListEditor1->rowCount(); ++row)
        map.append({ValueListEditor1->item(row, 0)->text(), fieldPicker(row)->currentText()});
    return map;
}

// The pickers are the only objects given this filter here, and the cast sends anything else to the
// base class. Returning true swallows the key, so the combo box does not act on it as well.
bool TForm_AA_InToData_Excel3::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (auto *picker = qobject_cast<QComboBox *>(watched);
            picker && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
            picker->setCurrentIndex(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The file is checked again because Edit1 can be typed into after choosing. The sheet is read
// again from the file each time. If the read fails, the wizard stays on page 1 and m_sheet keeps
// its old contents.
void TForm_AA_InToData_Excel3::nextOnPage1() {
    const QString path = Edit1->text();
    if (path.isEmpty()) {
        ShowInfo(QStringLiteral("请选择您要导入的文件！"));
        Edit1->setFocus();
        return;
    }
    if (!QFileInfo(path).isFile()) {
        ShowInfo(QStringLiteral("您要导入的文件不存在，请重新选择！"));
        Edit1->setFocus();
        return;
    }
    if (ComboBox1->currentIndex() < 0) {
        ShowInfo(QStringLiteral("请选择您要导入的工作表！"));
        ComboBox1->setFocus();
        return;
    }
    try {
        m_sheet = SpreadsheetReader::open(path)->readSheet(ComboBox1->currentText());
    } catch (const SpreadsheetError &error) {
        ShowInfo(error.message());
        Edit1->setFocus();
        return;
    }
    // The matching confirmed last time for this header row comes before the automatic one.
    const ImportCategory *c = category();
    fillFieldMap(c ? OfferedFieldMap(c->number, c->fields, m_sheet.columns) : FieldMap(), m_sheet.columns);
    Pages->setCurrentWidget(Panel2);
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
}

// Both checks run before anything is remembered or cleared, so a refused matching leaves page 2
// and the earlier results untouched.
void TForm_AA_InToData_Excel3::nextOnPage2() {
    const FieldMap map = fieldMap();
    if (!RequiredFieldsMatched(map)) {
        ShowInfo(QStringLiteral("带*号的为必选字段，请重新选择！"));
        return;
    }
    if (m_sheet.rows.isEmpty()) {
        ShowInfo(QStringLiteral("您要导入的工作表中没有数据！"));
        return;
    }
    // The confirmed matching is offered again for this header row; not keeping it does not
    // stop the import.
    if (const ImportCategory *c = category())
        RememberFieldMap(c->number, m_sheet.columns, map);
    // Emptied so that the new results are not appended to the previous ones.
    ListView3->listModel()->setRows({});
    ListView2->listModel()->setRows({});
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Pages->setCurrentWidget(Panel3);
    // Assigning m_task destroys the previous task. This is reached only through BitBtn2Click after
    // its importing() check, so the task destroyed here is never a running one.
    m_task = std::make_unique<TInputData_Excel3Func>(
        TInputData_Excel3Func::Controls{BitBtn1, BitBtn2, BitBtn4, ProgressBar1, ValueListEditor1, ListView2,
                                        ListView3},
        m_sheet, map);
    m_task->RunGoodsImport();
}

// On page 3 neither branch applies, so Next does nothing there.
void TForm_AA_InToData_Excel3::BitBtn2Click() {
    if (importing())
        return;
    if (Pages->currentWidget() == Panel1)
        nextOnPage1();
    else if (Pages->currentWidget() == Panel2)
        nextOnPage2();
}

// Going back from page 3 keeps the grid and m_sheet, so the same matching can be run again. On
// page 1 the only effect is that the progress bar is hidden.
void TForm_AA_InToData_Excel3::BitBtn1Click() {
    if (importing())
        return;
    if (Pages->currentWidget() == Panel3) {
        Pages->setCurrentWidget(Panel2);
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(true);
    } else if (Pages->currentWidget() == Panel2) {
        Pages->setCurrentWidget(Panel1);
        BitBtn2->setEnabled(true);
        BitBtn1->setEnabled(false);
    }
    ProgressBar1->hide();
}

// An empty list writes nothing and shows nothing. Only column 0 is written, one line per row, and
// the file is opened for the operator once it has been written.
void TForm_AA_InToData_Excel3::exportList(const ListView *list, const QString &path) {
    const ListModel *model = list->listModel();
    if (model->rowCount() == 0)
        return;
    QStringList lines;
    for (int i = 0; i < model->rowCount(); ++i)
        lines.append(model->cell(i, 0));
    QString reason;
    if (WriteImportResultList(path, lines, &reason))
        OpenWithSystem(path);
    else
        ShowInfo(QStringLiteral("导出失败！\r\n原因：") + reason);
}

void TForm_AA_InToData_Excel3::ExportSuccessClick() {
    exportList(ListView3, ImportSuccessListPath());
}

void TForm_AA_InToData_Excel3::ExportErrorClick() {
    exportList(ListView2, ImportErrorListPath());
}

// ignore() keeps the window open. The refusal also holds while BitBtn4, one of the controls handed
// to the task, is disabled.
void TForm_AA_InToData_Excel3::closeEvent(QCloseEvent *event) {
    if (importing() || !BitBtn4->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc reaches the dialog through reject(), which hides it without a close event, so the refusal
// from closeEvent is repeated here.
void TForm_AA_InToData_Excel3::reject() {
    if (importing() || !BitBtn4->isEnabled())
        return;
    QDialog::reject();
}
