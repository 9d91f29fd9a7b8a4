#pragma once

#include "ui/edit/EditEntity.h"

#include <QWidget>
#include <functional>
#include <memory>

class ListView;
class TEditDialog;

// How a list window makes its edit dialog: on its list, in a mode (new or edit).
using EditorFactory =
    std::function<std::unique_ptr<TEditDialog>(ListView *list, RecordMode editMode, QWidget *parent)>;

// The factory of an entity's dialog class, whose constructor takes (list, editMode, parent).
template <typename Dialog> EditorFactory EditorOf() {
    return [](ListView *list, RecordMode editMode, QWidget *parent) {
        return std::unique_ptr<TEditDialog>(new Dialog(list, editMode, parent));
    };
}
