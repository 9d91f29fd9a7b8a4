/*
 * Undo command for one whole page: the page's old value is copied at construction, before redo
 * applies the new one, and undo writes the old copy back.
 */
#include "printing/designer/ChangePageCommand.h"

#include "printing/designer/DesignerDocument.h"

ChangePageCommand::ChangePageCommand(DesignerDocument &document, int page, const ReportPage &after,
                                     const QString &text)
    : QUndoCommand(text)
    , m_document(document)
    , m_page(page)
    , m_before(document.report().pages.at(page))
    , m_after(after) {}

void ChangePageCommand::undo() {
    m_document.applyPage(m_page, m_before);
}

void ChangePageCommand::redo() {
    m_document.applyPage(m_page, m_after);
}
