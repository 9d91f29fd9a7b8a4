/*
 * Describes the master-data tables for the generic list and edit windows. The three simple lists
 * are built from a SimpleTexts through one helper. The company, staff and goods catalogues each
 * spell out their list columns, dialog fields, numbering rule and search conditions. Within an
 * entity, columns pair with cellColumns by position, and each field names its dialog control, its
 * label, its table column and its length limit. Each public accessor builds its description once,
 * in a function-local static, and hands out a reference to that one object.
 */
#include "masterdata/MasterDataEntities.h"

#include "masterdata/CategoryTreeCombo.h"

#include <QComboBox>

namespace {

using Role = EditField::Role;

// What sets one simple list apart from the others.
struct SimpleTexts {
    // Holds, in order: the table, the key column, the form suffix, the list caption, the dialog
    // caption, the column header, the field label, and the word that starts both error messages.
    // For example, the word "单位" gives the message "单位不能为空！".
    QString table, key, form, caption, dialogCaption, column, label, word;
};

// Every simple list gets two columns, name and namecode, ordered by name, with the key column
// hidden. The form suffix "Unit" gives the list name Form_AA_Unit and the dialog name
// Form_AA_Unit_Edit1.
EditEntity simpleEntity(const SimpleTexts &t) {
    EditEntity e;
    e.table = t.table;
    e.key = t.key;
    e.listOrder = QStringLiteral("name asc");
    e.columns = {TextColumn(t.column, 160), TextColumn(QStringLiteral("助记码"), 160)};
    e.cellColumns = {QStringLiteral("name"), QStringLiteral("namecode")};
    e.hiddenColumns = {t.key};
    e.listName = QStringLiteral("Form_AA_") + t.form;
    e.listCaption = t.caption;
    e.dialogName = e.listName + QStringLiteral("_Edit1");
    e.dialogCaption = t.dialogCaption;
    // The name field and the spell-code field each take 50 characters. The aggregate members after
    // the role are left empty or false.
    e.fields = {{QStringLiteral("Edit1"), t.label, QStringLiteral("name"), 50, Role::Name, {}, {}, false, {}},
                {QStringLiteral("Edit2"),
                 QStringLiteral("助记码："),
                 QStringLiteral("namecode"),
                 50,
                 Role::SpellCode,
                 {},
                 {},
                 false,
                 {}}};
    e.emptyNameText = t.word + QStringLiteral("不能为空！");
    e.duplicateText = t.word + QStringLiteral("重复！");
    return e;
}

// This hint is set on the code field of each catalogue.
const QString CodeHint = QStringLiteral("编号为空，系统默认编号");

// Fills the aggregate positionally: control, label, column, limit and role, which defaults to
// Plain. The remaining members start empty or false, and callers set them afterwards.
EditField field(const char *control, const char *label, const char *column, int limit,
                Role role = Role::Plain) {
    return EditField{QString::fromUtf8(control),
                     QString::fromUtf8(label),
                     QString::fromUtf8(column),
                     limit,
                     role,
                     {},
                     {},
                     false,
                     {}};
}

CatalogueDescription companyCatalogue() {
    CatalogueDescription description;
    EditEntity &e = description.entity;
    e.table = QStringLiteral("aa_company");
    e.key = QStringLiteral("companyid");
    // The list table carries the alias "a", which is what lets the search conditions below refer
    // to a.tablecode and the other a. columns.
    e.listTable = QStringLiteral("aa_company a");
    e.listOrder = QStringLiteral("tablecode asc");
    e.columns = {TextColumn(QStringLiteral("编号"), 140),     TextColumn(QStringLiteral("名称"), 200),
                 TextColumn(QStringLiteral("助记码"), 120),   TextColumn(QStringLiteral("联系人"), 100),
                 TextColumn(QStringLiteral("联系电话"), 160), TextColumn(QStringLiteral("地址"), 200)};
    e.cellColumns = {QStringLiteral("tablecode"), QStringLiteral("name"),  QStringLiteral("namecode"),
                     QStringLiteral("linkman"),   QStringLiteral("phone"), QStringLiteral("adr")};
    e.hiddenColumns = {QStringLiteral("companyid"), QStringLiteral("tablecode")};
    e.listName = QStringLiteral("Form_AA_Company");
    e.listCaption = QStringLiteral("交款单位");
    e.dialogName = QStringLiteral("Form_AA_Company_Edit1");
    e.dialogCaption = QStringLiteral("交款单位资料");
    // The code field comes first, which is why the hint is set on fields[0].
    e.fields = {field("Edit6", "编号：", "tablecode", 50, Role::Code),
                field("Edit1", "名称：", "name", 100, Role::Name),
                field("Edit2", "助记码：", "namecode", 100, Role::SpellCode),
                field("Edit3", "联系人：", "linkman", 50),
                field("Edit4", "联系电话：", "phone", 100),
                field("Edit5", "地址：", "adr", 100)};
    e.fields[0].hint = CodeHint;
    e.emptyNameText = QStringLiteral("名称不能为空！");
    e.duplicateText = QStringLiteral("编号重复！");
    e.codeRule = Numbering::Company;

    const QString code = QStringLiteral(" a.tablecode like '%{k}%'");
    // The name condition matches either the name or the spell code. It is reused inside the fuzzy
    // search.
    const QString name = QStringLiteral(" (a.name like '%{k}%' or a.namecode like '%{k}%')");
    // The fuzzy search ORs together the conditions of all five single searches. The ShowAllText
    // entry carries an empty condition.
    description.searches = {
        {QStringLiteral("按编号查询"), code},
        {QStringLiteral("按名称查询"), name},
        {QStringLiteral("按联系人查询"), QStringLiteral(" a.linkman like '%{k}%'")},
        {QStringLiteral("按联系电话查询"), QStringLiteral(" (a.phone like '%{k}%')")},
        {QStringLiteral("按地址查询"), QStringLiteral(" a.adr like '%{k}%' ")},
        {FuzzySearchText, QStringLiteral(" (a.tablecode like '%{k}%' or ") + name +
                              QStringLiteral(" or a.linkman like '%{k}%' or a.phone like '%{k}%' or"
                                             " a.adr like '%{k}%')")},
        {ShowAllText, QString()},
    };
    return description;
}

// Unlike company, staff sets no listTable and no listFields.
CatalogueDescription staffCatalogue() {
    CatalogueDescription description;
    EditEntity &e = description.entity;
    e.table = QStringLiteral("aa_staff");
    e.insertTable = QStringLiteral("aa_Staff");
    e.key = QStringLiteral("staffid");
    e.listOrder = QStringLiteral("tablecode asc");
    e.columns = {TextColumn(QStringLiteral("编号"), 160), TextColumn(QStringLiteral("姓名"), 200),
                 TextColumn(QStringLiteral("助记码"), 100), TextColumn(QStringLiteral("类型"), 200)};
    e.cellColumns = {QStringLiteral("tablecode"), QStringLiteral("name"), QStringLiteral("namecode"),
                     QStringLiteral("type")};
    e.hiddenColumns = {QStringLiteral("staffid")};
    e.listName = QStringLiteral("Form_AA_Staff");
    e.listCaption = QStringLiteral("员工目录");
    e.dialogName = QStringLiteral("Form_AA_Staff_Edit1");
    e.dialogCaption = QStringLiteral("员工资料");
    e.fields = {field("Edit1", "编号：", "tablecode", 50, Role::Code),
                field("Edit5", "姓名：", "name", 100, Role::Name),
                field("Edit2", "助记码：", "namecode", 100, Role::SpellCode),
                field("ComboBox1", "类型：", "type", 50)};
    e.fields[0].hint = CodeHint;
    // The type field is a combo box limited to these four fixed choices.
    e.fields[3].choices = {QStringLiteral("管理员"), QStringLiteral("主管"), QStringLiteral("会计"),
                           QStringLiteral("收款人")};
    e.emptyNameText = QStringLiteral("姓名不能为空！");
    e.duplicateText = QStringLiteral("编号重复！");
    e.codeRule = Numbering::Staff;
    e.newDuplicateFocus = 1;
    // Staff differs from the other two catalogues here: it is not checkable, shows no wait banner
    // and has a minimum size of 430 × 500.
    description.checkable = false;
    description.waitBanner = false;
    description.minimum = QSize(430, 500);
    return description;
}

CatalogueDescription goodsCatalogue() {
    CatalogueDescription description;
    EditEntity &e = description.entity;
    e.table = QStringLiteral("aa_goods");
    e.key = QStringLiteral("goodsid");
    // The left join keeps goods rows whose category has no match; b.levelcode and by_goodstype are
    // then null for those rows. by_goodstype fills the 类别 column. b.levelcode is the column that
    // the GoodsList category filters match against.
    e.listTable = QStringLiteral("aa_goods a left join aa_goodstype b on a.goodstypeid=b.goodstypeid");
    e.listFields = QStringLiteral("a.*,b.levelcode,b.name as by_goodstype");
    e.listOrder = QStringLiteral("a.tablecode asc");
    e.columns = {TextColumn(QStringLiteral("编号"), 120),     TextColumn(QStringLiteral("名称"), 200),
                 TextColumn(QStringLiteral("助记码"), 100),   TextColumn(QStringLiteral("类别"), 100),
                 TextColumn(QStringLiteral("规格型号"), 160), TextColumn(QStringLiteral("单位"), 60),
                 NumberColumn(QStringLiteral("单价"), 80),    TextColumn(QStringLiteral("条码"), 100)};
    e.cellColumns = {QStringLiteral("tablecode"),  QStringLiteral("name"),
                     QStringLiteral("namecode"),   QStringLiteral("by_goodstype"),
                     QStringLiteral("goodsmodal"), QStringLiteral("unit_name"),
                     QStringLiteral("price"),      QStringLiteral("barcode")};
    // These follow the order of GoodsHidden: GoodsKey, GoodsCodeAgain, GoodsCategoryId.
    e.hiddenColumns = {QStringLiteral("goodsid"), QStringLiteral("tablecode"), QStringLiteral("goodstypeid")};
    e.listName = QStringLiteral("Form_AA_Goods");
    e.listCaption = QStringLiteral("商品目录");
    e.dialogName = QStringLiteral("Form_AA_Goods_Edit1");
    e.dialogCaption = QStringLiteral("商品资料");
    // The category box shows a name and stores the chosen category's id; the unit list is
    // filled from aa_unit when the dialog opens; the price is written as a bare number.
    EditField category = field("BoxType", "类别：", "goodstypeid", 50);
    category.numeric = true;
    category.widget = [](QWidget *parent) { return new CategoryTreeCombo(parent); };
    EditField unit = field("ComboBox1", "单位：", "unit_name", 50);
    // The unit box is editable, so a unit that is not in the list can still be typed. NoInsert
    // keeps that typed text out of the box's list, and removing the completer stops it from
    // completing the text as it is typed.
    unit.widget = [](QWidget *parent) {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        return box;
    };
    EditField price = field("Edit3", "单价：", "price", 50);
    price.numeric = true;
    // This order matches GoodsField, so e.fields[GoodsCode] is index 0, the code field.
    e.fields = {field("Edit1", "编号：", "tablecode", 50, Role::Code),
                field("Edit5", "名称：", "name", 100, Role::Name),
                field("Edit2", "助记码：", "namecode", 100, Role::SpellCode),
                category,
                field("Edit4", "规格型号：", "goodsmodal", 100),
                unit,
                price,
                field("Edit6", "条码：", "barcode", 50)};
    e.fields[GoodsCode].hint = CodeHint;
    e.emptyNameText = QStringLiteral("名称不能为空！");
    e.duplicateText = QStringLiteral("编号重复！");
    e.codeRule = Numbering::Goods;

    const QString name = QStringLiteral(" (a.name like '%{k}%' or a.namecode like '%{k}%')");
    // The fuzzy search covers code, name, spell code, unit and barcode. It leaves out the
    // specification, which only has its own search entry.
    description.searches = {
        {QStringLiteral("按编号查询"), QStringLiteral(" a.tablecode like '%{k}%'")},
        {QStringLiteral("按名称查询"), name},
        {QStringLiteral("按规格查询"), QStringLiteral(" a.goodsmodal like '%{k}%'")},
        {QStringLiteral("按单位查询"), QStringLiteral(" (a.unit_name like '%{k}%')")},
        {QStringLiteral("按条码查询"), QStringLiteral(" a.barcode like '%{k}%' ")},
        {FuzzySearchText, QStringLiteral(" (a.tablecode like '%{k}%' or ") + name +
                              QStringLiteral(" or a.unit_name like '%{k}%' or a.barcode like '%{k}%')")},
        {ShowAllText, QString()},
    };
    return description;
}

} // namespace

// The entity is built on the first call and reused on every later call.
const EditEntity &UnitEntity() {
    static const EditEntity entity =
        simpleEntity({"aa_unit", "unitid", "Unit", "商品单位", "单位资料", "单位", "单位：", "单位"});
    return entity;
}

const EditEntity &RemarkEntity() {
    static const EditEntity entity =
        simpleEntity({"aa_remark", "remarkid", "Remark", "收据备注", "备注资料", "备注", "备注：", "备注"});
    return entity;
}

const EditEntity &ChargetypeEntity() {
    static const EditEntity entity = simpleEntity(
        {"aa_chargetype", "chargetypeid", "Chargetype", "收款方式", "收款方式", "方式", "方式：", "方式"});
    return entity;
}

// The description is built once, on the first call. Every caller gets a reference to the same
// object.
const CatalogueDescription &CompanyCatalogue() {
    static const CatalogueDescription description = companyCatalogue();
    return description;
}

const CatalogueDescription &StaffCatalogue() {
    static const CatalogueDescription description = staffCatalogue();
    return description;
}

const CatalogueDescription &GoodsCatalogue() {
    static const CatalogueDescription description = goodsCatalogue();
    return description;
}
