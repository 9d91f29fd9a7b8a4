/*
 * Undo command for report settings; although whole reports are kept, applyReport writes back only
 * the report-level fields, so pages stay as they are.
 */
#include "printing/designer/ChangeReportCommand.h"

#include "printing/designer/DesignerDocument.h"

ChangeReportCommand::ChangeReportCommand(DesignerDocument &document, const Report &after, const QString &text)
    : QUndoCommand(text)
    , m_document(document)
    , m_before(document.report())
    , m_after(after) {}

void ChangeReportCommand::undo() {
    m_document.applyReport(m_before);
}

void ChangeReportCommand::redo() {
    m_document.applyReport(m_after);
}
