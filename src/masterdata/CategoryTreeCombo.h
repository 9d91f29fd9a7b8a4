#pragma once

#include <QComboBox>

// An editable combo box whose drop-down button opens something else than a list: the goods
// dialog's category box, whose "list" is the category tree below it.
class CategoryTreeCombo : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryTreeCombo)

public:
    explicit CategoryTreeCombo(QWidget *parent = nullptr);

    void showPopup() override;

signals:
    void dropDownRequested();
};
