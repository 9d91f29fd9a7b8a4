/*
 * Looks for the first field with a given role, in field order, and returns -1 when no field has
 * it.
 */
#include "ui/edit/EditEntity.h"

int EditEntity::fieldOf(EditField::Role role) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].role == role)
            return i;
    return -1;
}
