#pragma once

#include "printing/report/ReportEnums.h"
#include "printing/report/ReportPen.h"
#include "printing/report/ReportRect.h"

#include <QString>

enum class CheckMark { Cross, Tick }; // "cross", "tick"

// A square box, ticked when its expression is true: a field ([frxDBDataset1."x"]) or a fixed
// text that is a true yes/no value, a number other than zero or a text that is not empty
// ("0", "false" and blanks are not ticked).
struct CheckBoxObject {
    QString name;
    ReportRect rect;
    QString expression;
    CheckMark mark = CheckMark::Tick;
    ReportPen pen;
    BandGrowth bandGrowth = BandGrowth::None;
    bool visible = true;

    bool operator==(const CheckBoxObject &) const = default;
};
