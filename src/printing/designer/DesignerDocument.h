#pragma once

#include "printing/designer/DesignerLayout.h"
#include "printing/designer/ObjectRef.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

// The report file a designer edits, with its undo history. Every change goes through a
// command on the undo stack and is checked against the model's rules first: a change that
// would break them is refused with the reason (lastError) and changes nothing. Knows no widget.
class DesignerDocument : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignerDocument)

public:
    explicit DesignerDocument(const Report &report, const QString &fileName = QString(),
                              QObject *parent = nullptr);

    const Report &report() const { return m_report; }
    const QString &fileName() const { return m_fileName; }
    QUndoStack &undoStack() { return m_undoStack; }
    bool isModified() const { return !m_undoStack.isClean(); }
    QString lastError() const { return m_lastError; }

    const ReportObject &object(const ObjectRef &ref) const;

    // The data sets the report will be handed, fields without rows; none when unknown.
    const QList<ReportDataSet> &dataSets() const { return m_dataSets; }
    void setDataSets(const QList<ReportDataSet> &dataSets) { m_dataSets = dataSets; }
    // The field references of an object that the data sets do not hold (UnknownFields); none
    // when the data sets are unknown or the object has no text.
    QStringList unknownFields(const ObjectRef &ref) const;
    const ReportBand &band(int page, int band) const { return m_report.pages.at(page).bands.at(band); }

    // Writes the report to its file (through a temporary file and a rename); false with
    // lastError when it cannot be written.
    bool save();

    // Object changes: the objects keep their places, so the view updates them in place.
    bool moveObjects(const ObjectRefs &refs, int dx, int dy);
    bool setObjectRect(const ObjectRef &ref, const ReportRect &rect);
    bool setObjectProperty(const ObjectRefs &refs, const QString &key, const QVariant &value);
    bool alignObjects(const ObjectRefs &refs, AlignEdge edge);             // to the first of refs
    bool spreadObjects(const ObjectRefs &refs, SpreadDirection direction); // AlignedRects, SpreadRects
    bool replaceObjects(const ObjectRefs &refs, const QList<ReportObject> &objects, const QString &text);

    // Structural changes of one page: the view rebuilds it. The refs of the added objects are
    // returned (empty when refused).
    ObjectRefs addObjects(int page, int band, QList<ReportObject> objects, const QString &text);
    bool removeObjects(const ObjectRefs &refs, const QString &text);
    // Moves the objects in front of the others of their band (printed last) or behind them
    // (printed first), keeping their own order.
    bool bringToFront(const ObjectRefs &refs);
    bool sendToBack(const ObjectRefs &refs);
    bool setBandProperty(int page, int band, const QString &key, const QVariant &value);
    bool setBandHeight(int page, int band, int height);
    int addBand(int page, BandKind kind); // index of the new band, -1 when refused
    bool removeBand(int page, int band);
    bool setPageProperty(int page, const QString &key, const QVariant &value);

    // A name not used in the report yet: prefix + the next free number.
    QString freeName(const QString &prefix) const;

signals:
    void objectsChanged(const ObjectRefs &refs);
    void pageChanged(int page);
    void reportChanged(); // settings of the report itself

private:
    friend class ChangeObjectsCommand;
    friend class ChangePageCommand;
    friend class ChangeReportCommand;

    void applyObjects(const ObjectRefs &refs, const QList<ReportObject> &objects);
    void applyPage(int page, const ReportPage &value);
    void applyReport(const Report &value);
    bool accept(const Report &candidate);
    bool pushPage(int page, const ReportPage &value, const QString &text);
    bool restack(const ObjectRefs &refs, bool front, const QString &text);
    bool setRects(const ObjectRefs &refs, const QList<ReportRect> &rects, const QString &text);

    Report m_report;
    QList<ReportDataSet> m_dataSets;
    QString m_fileName;
    QUndoStack m_undoStack;
    QString m_lastError;
};
