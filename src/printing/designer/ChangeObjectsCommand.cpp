/*
 * Undo command for objects that keep their places: the refs and the new values are matched by
 * position. The old values are read from the document at construction, so the command must be
 * built before the document changes, and QUndoStack::push then calls redo.
 */
#include "printing/designer/ChangeObjectsCommand.h"

#include "printing/designer/DesignerDocument.h"

ChangeObjectsCommand::ChangeObjectsCommand(DesignerDocument &document, const ObjectRefs &refs,
                                           const QList<ReportObject> &after, const QString &text)
    : QUndoCommand(text)
    , m_document(document)
    , m_refs(refs)
    , m_after(after) {
    for (const ObjectRef &ref : refs)
        m_before.append(document.object(ref));
}

void ChangeObjectsCommand::undo() {
    m_document.applyObjects(m_refs, m_before);
}

void ChangeObjectsCommand::redo() {
    m_document.applyObjects(m_refs, m_after);
}
