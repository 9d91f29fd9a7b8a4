/*
 * The goods editor: a category picker that pairs the category combo with a drop-down tree, a unit
 * list read from aa_unit, and a price that is normalised to a number. storedTexts stores the
 * category as its id and compares the price by value, so a price that is only written differently
 * is not a change. recordLoaded fills the loaded texts that this comparison works against.
 */
#include "masterdata/Aa_goods_edit1.h"

#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "masterdata/Aa_tree_select1.h"
#include "masterdata/CategoryTreeCombo.h"
#include "masterdata/CategoryTreeLoad.h"
#include "masterdata/CategoryTreePicker.h"
#include "masterdata/GoodsPrice.h"
#include "masterdata/MasterDataEntities.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

TForm_AA_Goods_Edit1::TForm_AA_Goods_Edit1(ListView *list, RecordMode editMode, QWidget *parent)
    : TEditDialog(GoodsCatalogue().entity, list, editMode, parent) {
    // Fields is indexed by the entity's columns; these casts assume the matching widget types
    // there.
    BoxType = qobject_cast<CategoryTreeCombo *>(Fields[GoodsCategory]);
    ComboBox1 = qobject_cast<QComboBox *>(Fields[GoodsUnit]);
    Edit3 = qobject_cast<QLineEdit *>(Fields[GoodsPrice]);
    Form_AA_Tree_Select1 = new TForm_AA_Tree_Select1(this);
    m_picker = new CategoryTreePicker(BoxType, Form_AA_Tree_Select1, Fields[GoodsSpec], this);

    // The dialog is made anew each time it opens, so both lists are read at each opening.
    LoadCategoryTree(true, Form_AA_Tree_Select1->TreeView1);
    // If the query fails, the unit box simply stays empty.
    if (SelectRows(QStringLiteral("aa_unit"), QStringLiteral("name"), QStringLiteral("name asc"),
                   QString())) {
        DbQuery &query = ShareDM1->ShareQuery1;
        QStringList units;
        for (; !query.eof(); query.next())
            units.append(query.asText("name"));
        query.close();
        ComboBox1->addItems(units);
        // Index −1 leaves no unit preselected, so a new row starts without a unit instead of
        // taking the first one in the list.
        ComboBox1->setCurrentIndex(-1);
    }
}

int TForm_AA_Goods_Edit1::CategoryId() const {
    return m_picker->categoryId();
}

QStringList TForm_AA_Goods_Edit1::storedTexts() const {
    QStringList texts = fieldTexts();
    // The stored category is the picker's id (0 for none), never the text typed in the box.
    texts[GoodsCategory] = QString::number(CategoryId());
    // The price counts as changed only when its number did.
    texts[GoodsPrice] = NormalisePrice(texts[GoodsPrice]);
    const QString &loaded = LoadedText[GoodsPrice];
    // For example, a loaded "5.00" against a normalised "5": both read as 5, so "5.00" goes back
    // and the row is seen as unchanged.
    if (texts[GoodsPrice] != loaded && texts[GoodsPrice].toDouble() == NormalisePrice(loaded).toDouble())
        texts[GoodsPrice] = loaded;
    return texts;
}

void TForm_AA_Goods_Edit1::normalisePrice() {
    const QString price = NormalisePrice(Edit3->text());
    // Setting the text only when it differs keeps the edit's cursor and change signals quiet.
    if (price != Edit3->text())
        Edit3->setText(price);
}

void TForm_AA_Goods_Edit1::prepareFields() {
    // The base preparation runs first, then the price is normalised before anything reads the
    // fields.
    TEditDialog::prepareFields();
    normalisePrice();
    // A typed name chooses no category, also when the save comes by a key without leaving
    // the box: the row must not show a category it does not have.
    if (CategoryId() == 0)
        BoxType->setEditText(QString());
}

void TForm_AA_Goods_Edit1::recordLoaded(RecordLoad L) {
    const int row = currentRow();
    const ListModel *model = list()->listModel();
    // A new row takes the category passed in by the catalogue's tree, and a loaded price of "0",
    // so an untouched new row compares equal.
    if (L == RecordLoad::Empty) {
        m_picker->setCategory(DefaultCategoryId, DefaultCategoryName);
        LoadedText[GoodsCategory] = QString::number(DefaultCategoryId);
        LoadedText[GoodsPrice] = QStringLiteral("0");
        Edit3->setText(LoadedText[GoodsPrice]);
    } else if (row >= 0) {
        const int categoryId = model->hidden(row, GoodsCategoryId).toInt();
        // Only a load from the list resets the picker; other loads keep the category already
        // chosen, while LoadedText still gets the row's id.
        if (L == RecordLoad::FromList)
            m_picker->setCategory(categoryId, model->cell(row, GoodsCategory));
        LoadedText[GoodsCategory] = QString::number(categoryId);
    }
    // Every load closes the drop-down tree.
    m_picker->hideTree();
}

bool TForm_AA_Goods_Edit1::eventFilter(QObject *watched, QEvent *event) {
    // The price is normalised as soon as focus leaves it; the base filter still sees the event.
    if (watched == Edit3 && event->type() == QEvent::FocusOut)
        normalisePrice();
    return TEditDialog::eventFilter(watched, event);
}
