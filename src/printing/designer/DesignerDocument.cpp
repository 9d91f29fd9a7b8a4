/*
 * Holds the report being designed and its undo history. Each public edit builds a changed copy: an
 * unchanged copy ends with true and no command, and otherwise accept runs ValidateReport and a bar
 * code check on it. Only then is a command pushed, and QUndoStack::push calls redo, which writes
 * through applyObjects, applyPage or applyReport and emits the matching signal for the view. Edits
 * that keep object places go through replaceObjects and ChangeObjectsCommand, while structural
 * page edits go through pushPage and ChangePageCommand. A refused edit leaves m_report unchanged
 * and leaves the reason in m_lastError.
 */
#include "printing/designer/DesignerDocument.h"

#include "printing/designer/ChangeObjectsCommand.h"
#include "printing/designer/ChangePageCommand.h"
#include "printing/designer/ChangeReportCommand.h"
#include "printing/designer/DesignerProperties.h"
#include "printing/report/BarcodeSymbol.h"
#include "printing/report/ReportDataCheck.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

ReportRect &rectOf(ReportObject &object) {
    // Each alternative of the variant must have a rect member for this to compile; the reference
    // points into the object passed in.
    return std::visit([](auto &o) -> ReportRect & { return o.rect; }, object);
}

QString &nameOf(ReportObject &object) {
    return std::visit([](auto &o) -> QString & { return o.name; }, object);
}

// Band kinds in the order a page shows them; a new band goes after the last of its rank.
int kindRank(BandKind kind) {
    switch (kind) {
    case BandKind::PageHeader:
        return 0;
    case BandKind::ReportTitle:
        return 1;
    case BandKind::MasterData:
        return 2;
    case BandKind::DetailData:
    case BandKind::Child:
        return 3;
    case BandKind::ReportSummary:
        return 4;
    case BandKind::PageFooter:
        return 5;
    }
    // Reached only for a value outside the named enumerators, which is then ranked like a detail
    // band.
    return 3;
}

QString kindPrefix(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("ReportTitle");
    case BandKind::PageHeader:
        return QStringLiteral("PageHeader");
    case BandKind::MasterData:
        return QStringLiteral("MasterData");
    case BandKind::DetailData:
        return QStringLiteral("DetailData");
    case BandKind::Child:
        return QStringLiteral("Child");
    case BandKind::ReportSummary:
        return QStringLiteral("ReportSummary");
    case BandKind::PageFooter:
        return QStringLiteral("PageFooter");
    }
    return QStringLiteral("Band");
}

} // namespace

DesignerDocument::DesignerDocument(const Report &report, const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_report(report)
    , m_fileName(fileName) {}

const ReportObject &DesignerDocument::object(const ObjectRef &ref) const {
    // Each level uses at(), so a ref must point into the current report.
    return m_report.pages.at(ref.page).bands.at(ref.band).objects.at(ref.index);
}

QStringList DesignerDocument::unknownFields(const ObjectRef &ref) const {
    // Without data sets nothing can be called unknown, so no field is reported.
    if (m_dataSets.isEmpty())
        return {};
    return UnknownFields(object(ref), m_dataSets);
}

bool DesignerDocument::save() {
    try {
        SaveReportFile(m_report, m_fileName);
    } catch (const ReportError &error) {
        m_lastError = error.message();
        return false;
    }
    // Marks the current undo index as saved, so isModified becomes false until the next command; a
    // failed write leaves it as it was.
    m_undoStack.setClean();
    return true;
}

bool DesignerDocument::accept(const Report &candidate) {
    try {
        ValidateReport(candidate);
    } catch (const ReportError &error) {
        m_lastError = error.message();
        return false;
    }
    // A bar code is checked as it is placed or changed: one that could not print is refused
    // with the reason (a code of data fields, when no value would fit its box).
    for (const ReportPage &page : candidate.pages)
        for (const ReportBand &band : page.bands)
            for (const ReportObject &object : band.objects) {
                const auto *barcode = std::get_if<BarcodeObject>(&object);
                if (!barcode)
                    continue;
                // A bar code equal to the current object of the same name is not checked again, so
                // an existing code does not block unrelated edits.
                const ReportObject *before = m_report.findObject(barcode->name);
                if (before && *before == object)
                    continue;
                const QString problem = BarcodeDesignProblem(*barcode);
                if (!problem.isEmpty()) {
                    m_lastError = QStringLiteral("条码“%1”无法打印：%2。").arg(barcode->name, problem);
                    return false;
                }
            }
    // The reason of an earlier refusal is cleared only when a candidate passes.
    m_lastError.clear();
    return true;
}

bool DesignerDocument::replaceObjects(const ObjectRefs &refs, const QList<ReportObject> &objects,
                                      const QString &text) {
    if (refs.isEmpty())
        return true;
    Report candidate = m_report;
    // refs and objects are matched by index, so objects needs at least refs.size() entries.
    for (int i = 0; i < refs.size(); ++i)
        candidate.pages[refs[i].page].bands[refs[i].band].objects[refs[i].index] = objects.at(i);
    // An edit that changes nothing pushes no command, so the undo history gets no empty step and a
    // saved document stays clean.
    if (candidate == m_report)
        return true;
    if (!accept(candidate))
        return false;
    // Until push runs redo, m_report is unchanged; the candidate served only for the checks.
    m_undoStack.push(new ChangeObjectsCommand(*this, refs, objects, text));
    return true;
}

bool DesignerDocument::moveObjects(const ObjectRefs &refs, int dx, int dy) {
    QList<ReportObject> moved;
    for (const ObjectRef &ref : refs) {
        ReportObject o = object(ref);
        rectOf(o).left += dx;
        rectOf(o).top += dy;
        moved.append(o);
    }
    return replaceObjects(refs, moved, tr("移动"));
}

bool DesignerDocument::setObjectRect(const ObjectRef &ref, const ReportRect &rect) {
    ReportObject o = object(ref);
    rectOf(o) = rect;
    return replaceObjects({ref}, {o}, tr("改变大小"));
}

bool DesignerDocument::setObjectProperty(const ObjectRefs &refs, const QString &key, const QVariant &value) {
    ObjectRefs changed;
    QList<ReportObject> objects;
    for (const ObjectRef &ref : refs) {
        ReportObject o = object(ref);
        // Only objects that take the property are kept; when none does, changed is empty and
        // replaceObjects returns true.
        if (SetObjectProperty(o, key, value)) {
            changed.append(ref);
            objects.append(o);
        }
    }
    return replaceObjects(changed, objects, tr("修改属性 %1").arg(ObjectPropertyCaption(key)));
}

bool DesignerDocument::setRects(const ObjectRefs &refs, const QList<ReportRect> &rects, const QString &text) {
    QList<ReportObject> objects;
    for (int i = 0; i < refs.size(); ++i) {
        ReportObject o = object(refs.at(i));
        rectOf(o) = rects.at(i);
        objects.append(o);
    }
    return replaceObjects(refs, objects, text);
}

bool DesignerDocument::alignObjects(const ObjectRefs &refs, AlignEdge edge) {
    // With fewer than two objects there is nothing to align to.
    if (refs.size() < 2)
        return true;
    QList<ReportRect> rects;
    for (const ObjectRef &ref : refs)
        rects.append(ObjectRect(object(ref)));
    return setRects(refs, AlignedRects(rects, edge), tr("对齐"));
}

bool DesignerDocument::spreadObjects(const ObjectRefs &refs, SpreadDirection direction) {
    QList<ReportRect> rects;
    for (const ObjectRef &ref : refs)
        rects.append(ObjectRect(object(ref)));
    return setRects(refs, SpreadRects(rects, direction),
                    direction == SpreadDirection::Horizontal ? tr("水平等距") : tr("垂直等距"));
}

bool DesignerDocument::restack(const ObjectRefs &refs, bool front, const QString &text) {
    if (refs.isEmpty())
        return true;
    // The page of the first ref is rebuilt, and each band is split into the selected objects and
    // the others. Both groups keep their order, so with objects A B C D and refs B D, front gives
    // A C B D and back gives B D A C.
    const int page = refs.first().page;
    ReportPage value = m_report.pages.at(page);
    for (int b = 0; b < value.bands.size(); ++b) {
        QList<ReportObject> moved;
        QList<ReportObject> others;
        // Reads from m_report, because value's lists are rewritten inside the loop.
        const QList<ReportObject> &objects = m_report.pages.at(page).bands.at(b).objects;
        for (int i = 0; i < objects.size(); ++i)
            (refs.contains(ObjectRef{page, b, i}) ? moved : others).append(objects.at(i));
        value.bands[b].objects = front ? others + moved : moved + others;
    }
    return pushPage(page, value, text);
}

bool DesignerDocument::bringToFront(const ObjectRefs &refs) {
    return restack(refs, true, tr("置于顶层"));
}

bool DesignerDocument::sendToBack(const ObjectRefs &refs) {
    return restack(refs, false, tr("置于底层"));
}

bool DesignerDocument::pushPage(int page, const ReportPage &value, const QString &text) {
    Report candidate = m_report;
    candidate.pages[page] = value;
    if (candidate == m_report)
        return true;
    if (!accept(candidate))
        return false;
    m_undoStack.push(new ChangePageCommand(*this, page, value, text));
    return true;
}

QString DesignerDocument::freeName(const QString &prefix) const {
    int highest = 0;
    // Matches prefix followed only by digits, case-insensitively and with the prefix escaped; with
    // Memo1, memo7 and Memo2a present, highest is 7 and the result is Memo8.
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)$").arg(QRegularExpression::escape(prefix)),
                                     QRegularExpression::CaseInsensitiveOption);
    auto consider = [&](const QString &name) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toInt());
    };
    for (const ReportPage &page : m_report.pages) {
        consider(page.name);
        for (const ReportBand &band : page.bands) {
            consider(band.name);
            for (const ReportObject &o : band.objects)
                consider(ObjectName(o));
        }
    }
    // When no name matches, the result is prefix1.
    return prefix + QString::number(highest + 1);
}

ObjectRefs DesignerDocument::addObjects(int page, int band, QList<ReportObject> objects,
                                        const QString &text) {
    ReportPage value = m_report.pages.at(page);
    ObjectRefs refs;
    // Names must stay unique: a pasted copy whose name is taken gets a new one.
    QStringList taken;
    for (const ReportPage &p : m_report.pages) {
        taken << p.name.toLower();
        for (const ReportBand &b : p.bands) {
            taken << b.name.toLower();
            for (const ReportObject &o : b.objects)
                taken << ObjectName(o).toLower();
        }
    }
    int next = 0;
    for (ReportObject &o : objects) {
        QString &name = nameOf(o);
        if (name.isEmpty() || taken.contains(name.toLower())) {
            // Trailing digits are stripped ("Text12" becomes "Text"); an empty name, or one made
            // only of digits, falls back to "Memo".
            const QString prefix = QString(name).remove(QRegularExpression(QStringLiteral("\\d+$")));
            const QString base = prefix.isEmpty() ? QStringLiteral("Memo") : prefix;
            const QString first = freeName(base);
            // freeName sees only m_report, not the names given in this batch, so next adds one per
            // renamed copy. If Text5 is the highest, the first copy becomes Text6 and the second
            // computes 7; the loop then skips any name already taken.
            int n = first.mid(base.size()).toInt() + next++;
            name = base + QString::number(n);
            while (taken.contains(name.toLower()))
                name = base + QString::number(++n);
        }
        taken << name.toLower();
        // The new object's index is the band's size before the append, at the end of the band.
        refs.append({page, band, int(value.bands[band].objects.size())});
        value.bands[band].objects.append(o);
    }
    if (!pushPage(page, value, text))
        return {};
    return refs;
}

bool DesignerDocument::removeObjects(const ObjectRefs &refs, const QString &text) {
    if (refs.isEmpty())
        return true;
    ObjectRefs sorted = refs;
    // Removal walks the sorted refs backwards, so, with refs ordered by index within a band, no
    // removal shifts an index still to be removed.
    std::sort(sorted.begin(), sorted.end());
    const int page = sorted.first().page;
    ReportPage value = m_report.pages.at(page);
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        if (it->page == page)
            value.bands[it->band].objects.removeAt(it->index);
    return pushPage(page, value, text);
}

bool DesignerDocument::setBandProperty(int page, int band, const QString &key, const QVariant &value) {
    ReportPage changed = m_report.pages.at(page);
    const QString oldName = changed.bands[band].name;
    // A property the band refuses returns false before any command, and lastError is left as it
    // was.
    if (!SetBandProperty(changed.bands[band], key, value))
        return false;
    // A renamed filler band stays the filler of the bands that name it.
    if (key == QLatin1String("name"))
        for (ReportBand &b : changed.bands)
            if (!oldName.isEmpty() && b.fillerBand.compare(oldName, Qt::CaseInsensitive) == 0)
                b.fillerBand = changed.bands[band].name;
    return pushPage(page, changed, tr("修改带区 %1").arg(BandPropertyCaption(key)));
}

bool DesignerDocument::setBandHeight(int page, int band, int height) {
    ReportPage changed = m_report.pages.at(page);
    changed.bands[band].height = height;
    return pushPage(page, changed, tr("改变带区高度"));
}

int DesignerDocument::addBand(int page, BandKind kind) {
    ReportPage changed = m_report.pages.at(page);
    ReportBand band;
    band.kind = kind;
    band.name = freeName(kindPrefix(kind));
    // A new band starts 10 mm tall, converted to report units.
    band.height = MmToUnits(10);
    int at = 0;
    // Inserted after the last band whose rank is at most the new one's: with PageHeader,
    // MasterData and PageFooter, a Child band goes to index 2, before the footer.
    for (int i = 0; i < changed.bands.size(); ++i)
        if (kindRank(changed.bands.at(i).kind) <= kindRank(kind))
            at = i + 1;
    changed.bands.insert(at, band);
    return pushPage(page, changed, tr("添加带区")) ? at : -1;
}

bool DesignerDocument::removeBand(int page, int band) {
    ReportPage changed = m_report.pages.at(page);
    const QString name = changed.bands.at(band).name;
    changed.bands.removeAt(band);
    // Bands that named the removed band as their filler lose that setting, so no band refers to a
    // missing band.
    for (ReportBand &b : changed.bands)
        if (b.fillerBand.compare(name, Qt::CaseInsensitive) == 0)
            b.fillerBand.clear();
    return pushPage(page, changed, tr("删除带区"));
}

bool DesignerDocument::setPageProperty(int page, const QString &key, const QVariant &value) {
    Report candidate = m_report;
    // The property may change either a report-level setting or the page itself.
    if (!SetPageProperty(candidate, page, key, value))
        return false;
    if (candidate == m_report)
        return true;
    if (!accept(candidate))
        return false;
    // Equal pages mean that only report settings changed, so a ChangeReportCommand is used;
    // otherwise only this page is recorded.
    if (candidate.pages == m_report.pages)
        m_undoStack.push(new ChangeReportCommand(*this, candidate, tr("修改报表设置")));
    else
        m_undoStack.push(new ChangePageCommand(*this, page, candidate.pages.at(page),
                                               tr("修改页面 %1").arg(PagePropertyCaption(key))));
    return true;
}

void DesignerDocument::applyObjects(const ObjectRefs &refs, const QList<ReportObject> &objects) {
    for (int i = 0; i < refs.size(); ++i)
        m_report.pages[refs[i].page].bands[refs[i].band].objects[refs[i].index] = objects.at(i);
    emit objectsChanged(refs);
}

void DesignerDocument::applyPage(int page, const ReportPage &value) {
    m_report.pages[page] = value;
    emit pageChanged(page);
}

void DesignerDocument::applyReport(const Report &value) {
    // Only the printer name and the preview zoom are copied, so pages edited through other
    // commands are never overwritten here.
    m_report.printerName = value.printerName;
    m_report.previewZoom = value.previewZoom;
    emit reportChanged();
}
