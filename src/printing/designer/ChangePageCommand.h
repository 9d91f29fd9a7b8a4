#pragma once

#include "printing/report/ReportPage.h"

#include <QUndoCommand>

class DesignerDocument;

// Replaces one page of a report as a whole: objects or bands added or removed, band settings,
// page settings.
class ChangePageCommand : public QUndoCommand {
public:
    ChangePageCommand(DesignerDocument &document, int page, const ReportPage &after, const QString &text);

    void undo() override;
    void redo() override;

private:
    DesignerDocument &m_document;
    int m_page;
    ReportPage m_before;
    ReportPage m_after;
};
