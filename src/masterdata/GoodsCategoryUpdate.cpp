#include "masterdata/GoodsCategoryUpdate.h"

#include "data/StatementRoutines.h"
#include "masterdata/MasterDataEntities.h"
#include "ui/UiServices.h"
#include "ui/edit/EditRecord.h"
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
    command.failedName = [model](int row) { return model->hidden(row, GoodsCodeAgain); };
    command.step = [model, &set](int row) {
        // The key is a number read from the database; anything else is not sent.
        bool isNumber = false;
        const qint64 key = model->hidden(row, GoodsKey).toLongLong(&isNumber);
        if (!isNumber)
            return false;
        const QString where = QStringLiteral("goodsid=") + QString::number(key);
        if (!UpdateRows(QStringLiteral("aa_goods"), set, where))
            return false;
        // The move is stored; a row that cannot be read again keeps its old texts until the
        // next load.
        std::optional<std::vector<ListRow>> again =
            ReadEntityRows(GoodsCatalogue().entity, QStringLiteral(" and ") + where);
        if (again && !again->empty())
            model->setRow(row, std::move(again->front()));
        return true;
    };
    BatchResult result = RunBatch(list, rows, command);
    if (result.failureText.isEmpty())
        ShowInfo(QStringLiteral("修改成功！"));
    return result;
}
