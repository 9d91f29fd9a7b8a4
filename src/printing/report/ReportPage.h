#pragma once

#include "printing/report/ReportBand.h"
#include "printing/report/ReportFont.h"
#include "printing/report/ReportRect.h"
#include "printing/report/ReportUnits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A page of the report: its paper, margins, the font new objects take, and its bands.
// All sizes in hundredths of a millimetre.
struct ReportPage {
    QString name = QStringLiteral("Page1");
    int paperWidth = MmToUnits(210);
    int paperHeight = MmToUnits(297);
    int leftMargin = MmToUnits(10);
    int topMargin = MmToUnits(10);
    int rightMargin = MmToUnits(10);
    int bottomMargin = MmToUnits(10);
    ReportFont font;
    // Roll paper ("连续纸"): the sheet is as long as its content plus the bottom margin and never
    // breaks; data bands print every row, without page filling. paperHeight is then only the
    // length the designer shows and the room a growing band may take.
    bool rollPaper = false;
    // Numbered copies: each sheet of the page is printed copies times (1 to MaxCopies), copy i
    // showing copyLabels[i] (empty when absent) wherever a memo says [份数标签].
    int copies = 1;
    QStringList copyLabels;
    // A scan of the pre-printed form, shown behind the page in the designer and the preview to
    // line fields up with its boxes, never printed; its place on the paper (a width or height
    // of 0: the paper's).
    QByteArray backgroundImage;
    ReportRect backgroundRect;
    QList<ReportBand> bands;

    int bandWidth() const { return paperWidth - leftMargin - rightMargin; }
    // Where the background is drawn, its zero sizes filled in with the paper's.
    ReportRect backgroundBox() const {
        return {backgroundRect.left, backgroundRect.top,
                backgroundRect.width > 0 ? backgroundRect.width : paperWidth,
                backgroundRect.height > 0 ? backgroundRect.height : paperHeight};
    }
    bool operator==(const ReportPage &) const = default;
};

inline constexpr int MaxCopies = 5;
// The file's attribute, and the designer's key, for the label of copy i (from 0).
inline const char *CopyLabelAttribute(int copy) {
    static const char *const names[MaxCopies] = {"copyLabel1", "copyLabel2", "copyLabel3", "copyLabel4",
                                                 "copyLabel5"};
    return names[copy];
}
// The field a memo names to show the label of the copy being printed.
inline const QString CopyLabelField = QStringLiteral("[份数标签]");
