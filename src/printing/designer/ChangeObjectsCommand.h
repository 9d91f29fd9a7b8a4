#pragma once

#include "printing/designer/ObjectRef.h"
#include "printing/report/ReportObject.h"

#include <QUndoCommand>

class DesignerDocument;

// Replaces some objects of a report by new values, keeping their places (move, resize,
// property changes, alignment).
class ChangeObjectsCommand : public QUndoCommand {
public:
    ChangeObjectsCommand(DesignerDocument &document, const ObjectRefs &refs, const QList<ReportObject> &after,
                         const QString &text);

    void undo() override;
    void redo() override;

private:
    DesignerDocument &m_document;
    ObjectRefs m_refs;
    QList<ReportObject> m_before;
    QList<ReportObject> m_after;
};
