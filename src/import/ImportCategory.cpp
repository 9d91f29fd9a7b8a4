/*
 * The import categories as one list built on first use, a lookup by number, each category's
 * template path, and the automatic matching of system fields to sheet columns that the wizard
 * starts from. Fields are matched in their own order, each to the first fitting column in sheet
 * order.
 */
#include "import/ImportCategory.h"

#include "data/Globals.h"

const QList<ImportCategory> &ImportCategory::all() {
    // Built once; byNumber hands out pointers into this list, which stay valid as long as the
    // program runs.
    static const QList<ImportCategory> categories = {
        {QStringLiteral("商品资料"),
         0,
         {QStringLiteral("*编号"), QStringLiteral("*名称"), QStringLiteral("规格型号"),
          QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("条码"), QStringLiteral("商品类别")},
         QStringLiteral("/Template/商品资料导入模板.xls")},
    };
    return categories;
}

const ImportCategory *ImportCategory::byNumber(int number) {
    for (const ImportCategory &category : all())
        if (category.number == number)
            return &category;
    return nullptr;
}

QString ImportCategory::templatePath() const {
    return templateFile.isEmpty() ? QString() : AppDir + templateFile;
}

QString AutoMatchColumn(const QString &field, const QStringList &columns) {
    for (const QString &column : columns)
        if (column == field || u'*' + column == field)
            return column;
    return QString();
}

FieldMap AutoMatchFields(const QStringList &fields, const QStringList &columns) {
    FieldMap map;
    for (const QString &field : fields)
        map.append({field, AutoMatchColumn(field, columns)});
    return map;
}

bool RequiredFieldsMatched(const FieldMap &map) {
    // A field without "*" may stay unmatched, and an empty map counts as matched.
    for (const auto &[field, column] : map)
        if (field.contains(u'*') && column.isEmpty())
            return false;
    return true;
}
