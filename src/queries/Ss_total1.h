#pragma once

#include "queries/ReportForm.h"
#include "queries/ReportStatements.h"

class QButtonGroup;
class QGroupBox;
class SummaryChart;

// "单据汇总": the quantity and amount of the receipt lines of a period, grouped by goods item,
// paying party, 主管, 会计 or 收款人, with a totals row, and beside the list a chart of the
// groups with the largest amounts. Choosing another summary type takes effect at "查询".
class TForm_SS_Total1 : public TReportForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_SS_Total1)

public:
    static inline const QString Caption = QStringLiteral("单据汇总");

    explicit TForm_SS_Total1(QWidget *parent = nullptr);

    // The chosen item of "汇总类型" (0 商品汇总 … 4 收款人汇总).
    int itemIndex() const;
    void setItemIndex(int index);
    // The summary type of the list as loaded.
    SummaryType loadedType() const { return m_loaded; }

protected:
    std::vector<ListRow> readRows() override;
    void rowsRead(const std::vector<ListRow> &rows) override;

private:
    QGroupBox *RadioGroup1; // 汇总类型
    SummaryChart *Chart1;

    QButtonGroup *m_types;
    SummaryType m_loaded = SummaryType::Goods;
};
