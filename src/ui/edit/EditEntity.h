#pragma once

#include "data/BillNumbering.h"
#include "ui/list/ListColumn.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// How an edit dialog opens and saves: on empty fields for a new row, or on the list's
// selected row.
enum class RecordMode { New = 0, Edit = 1 };

// What loading a record does: empties the fields, fills them from the list's selected row,
// or takes the row as it now stands as the loaded state after a save.
enum class RecordLoad { Empty = 0, FromList = 1, AfterSave = 2 };

// One field of a master-data edit dialog: its control, label, column and input limit. The
// fields of a description stand in focus order; field i shows cell i of the list row (the
// caption is cell 0), and an update writes the changed fields in this order.
struct EditField {
    enum class Role {
        Plain,     // free text
        Name,      // must not be empty (nor blanks only); leaving it fills an empty spell code
        SpellCode, // filled from the name when left empty
        Code,      // the user-visible code: trimmed, unique, generated when a new row leaves it empty
    };

    QString control; // objectName: "Edit1", "ComboBox1"
    QString label;   // "单位："
    QString column;  // "name"
    int limit = 50;
    Role role = Role::Plain;
    QStringList choices; // an editable drop-down with these entries; the first is a new row's text
    QString hint;
    bool numeric = false; // written without quotes
    // A control of the entity's own (a category picker, a list filled when the dialog opens);
    // its text is that of the control itself or of its line edit.
    std::function<QWidget *(QWidget *parent)> widget;
};

// What a master-data table looks like to its list and edit windows: the table, its key, the
// list's columns and hidden values, the dialog's fields, and the texts it says. A simple entity
// (units) is unique by its name and saved by InsertRow; a coded entity (paying parties, staff,
// goods) is unique by its code and takes a generated code inside the insert's transaction.
struct EditEntity {
    QString table;       // "aa_unit"; also the key counter's table name
    QString insertTable; // the table as the insert statement writes it; empty: table
    QString key;         // "unitid"
    QString listTable;   // the table expression of the list's select: "aa_company a"; empty: table
    QString listFields = QStringLiteral("*"); // the field list of the list's select
    QString listOrder;                        // "name asc"
    ListColumns columns;                      // the visible columns
    QStringList cellColumns;                  // the column each visible cell shows
    QStringList hiddenColumns;                // the values behind the cells; the key comes first. A hidden
                                              // column a field writes holds the field's stored value.

    QString listName;      // objectName of the list window: "Form_AA_Unit"
    QString listCaption;   // "商品单位"
    QString dialogName;    // "Form_AA_Unit_Edit1"
    QString dialogCaption; // "单位资料"
    QList<EditField> fields;

    QString emptyNameText;                      // "单位不能为空！"
    QString duplicateText;                      // "单位重复！"
    Numbering::Rule codeRule = Numbering::None; // the numbering rule of a coded entity
    int newDuplicateFocus = -1; // field focused when a new row's code is taken; -1: the code field

    bool coded() const { return codeRule != Numbering::None; }
    QString insertName() const { return insertTable.isEmpty() ? table : insertTable; }
    QString listSource() const { return listTable.isEmpty() ? table : listTable; }
    // The field of the given role; -1 when the entity has none.
    int fieldOf(EditField::Role role) const;
    // The field that must be unique: the code of a coded entity, else the name.
    int uniqueField() const { return fieldOf(coded() ? EditField::Role::Code : EditField::Role::Name); }
};
