#pragma once

#include <QList>

// Where an object sits in a report: page, band and index within the band. Stays valid until a
// change of the page's structure (objects or bands added or removed).
struct ObjectRef {
    int page = 0;
    int band = 0;
    int index = 0;

    auto operator<=>(const ObjectRef &) const = default;
};

using ObjectRefs = QList<ObjectRef>;
