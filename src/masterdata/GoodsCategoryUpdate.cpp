#include "masterdata/GoodsCategoryUpdate.h"

#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "masterdata/GoodsList.h"
#include "ui/UiServices.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

BatchResult UpdateGoodsCategory(ListView *list, const QList<int> &rows, int categoryId) {
    if (rows.isEmpty())
        return BatchResult{};
    ListModel *model = list->listModel();
    const QString set = QStringLiteral("goodstypeid=") + QString::number(categoryId <= 0 ? 0 : categoryId);

    BatchCommand command;
    command.removeDone = false;
    command.bottomUp = false;
    command.failureSuffix = QStringLiteral("：修改失败！");
    command.failedName = [model](int row) { return model->hidden(row, GoodsList::Code); };
    command.step = [model, &set](int row) {
        // The key is a number read from the database; anything else is not sent.
        bool isNumber = false;
        const qint64 key = model->hidden(row, GoodsList::Key).toLongLong(&isNumber);
        if (!isNumber)
            return false;
        const QString where = QStringLiteral("goodsid=") + QString::number(key);
        if (!UpdateRows(QStringLiteral("aa_goods"), set, where))
            return false;
        const QString statement = GoodsList::Statement(where);
        DbQuery &query = ShareDM1->ShareQuery1;
        try {
            query.open(statement);
            if (!query.eof())
                model->setRow(row, GoodsList::Row(query));
        } catch (...) {
            // The move is stored; only the item keeps its old texts until the next load.
        }
        query.close();
        return true;
    };
    BatchResult result = RunBatch(list, rows, command);
    if (result.failureText.isEmpty())
        ShowInfo(QStringLiteral("修改成功！"));
    return result;
}
