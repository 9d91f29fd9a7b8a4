#pragma once

#include "ui/edit/CatalogueWindow.h"

// "交款单位": the paying parties (aa_company) as a catalogue tab with the search bar and check
// boxes; rows are coded by numbering rule 2.
class TForm_AA_Company : public TCatalogueWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Company)

public:
    static inline const QString Caption = QStringLiteral("交款单位");

    explicit TForm_AA_Company(QWidget *parent = nullptr);
};
