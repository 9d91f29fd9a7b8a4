#pragma once

#include "ui/edit/EditDialog.h"

class CategoryTreeCombo;
class CategoryTreePicker;
class QComboBox;
class QLineEdit;
class TForm_AA_Tree_Select1;

// "商品资料": a goods row's code, name, spell code, category, model (规格型号), unit, unit price
// and bar code. The category is chosen from the drop-down tree below "类别：" by a
// double-click (a typed name chooses nothing); the unit list holds the units of aa_unit; the
// price is kept a number of at least 0 ("0" for anything else) and compared as a number.
class TForm_AA_Goods_Edit1 : public TEditDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Goods_Edit1)

public:
    TForm_AA_Goods_Edit1(ListView *list, RecordMode editMode, QWidget *parent = nullptr);

    // A new row's category, as the catalogue's tree gives it (0 and empty: none).
    int DefaultCategoryId = 0;
    QString DefaultCategoryName;
    // The category now chosen, 0 for none.
    int CategoryId() const;

    CategoryTreeCombo *BoxType;
    QComboBox *ComboBox1; // 单位
    QLineEdit *Edit3;     // 单价
    TForm_AA_Tree_Select1 *Form_AA_Tree_Select1;

protected:
    QStringList storedTexts() const override;
    void prepareFields() override;
    void recordLoaded(RecordLoad L) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void normalisePrice();

    CategoryTreePicker *m_picker;
};
