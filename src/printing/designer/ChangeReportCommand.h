#pragma once

#include "printing/report/Report.h"

#include <QUndoCommand>

class DesignerDocument;

// Changes the settings of the report itself (printer, preview zoom); its pages stay.
class ChangeReportCommand : public QUndoCommand {
public:
    ChangeReportCommand(DesignerDocument &document, const Report &after, const QString &text);

    void undo() override;
    void redo() override;

private:
    DesignerDocument &m_document;
    Report m_before;
    Report m_after;
};
