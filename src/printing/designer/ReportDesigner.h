#pragma once

#include "printing/designer/ObjectRef.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"

#include <QDialog>
#include <functional>

class DesignerDocument;
class DesignerScene;
class DesignerView;
class FieldTree;
class PropertyEditor;
class QAction;
class QComboBox;
class QLabel;
class QToolBar;

// The report designer: a modal window over one report file. Bands at true scale with
// millimetre rulers and a grid, the data fields to drag onto them, a property editor for what
// is selected (objects, else the current band, else the page), undo and redo of every change,
// a preview on sample data, and saving back to the file. Closing with unsaved changes asks.
class ReportDesigner : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportDesigner)

public:
    using Previewer = std::function<void(const Report &, const QList<ReportDataSet> &)>;

    ReportDesigner(const Report &report, const QList<ReportDataSet> &dataSets, const QString &fileName,
                   Previewer previewer, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    DesignerDocument &document() { return *m_document; }
    DesignerScene *scene() const { return m_scene; }
    DesignerView *view() const { return m_view; }

    bool save();
    void preview();
    void addObject(const ReportObject &object); // into the current band, selected afterwards
    void addField(int band, const QPointF &local, const QString &field);
    void copySelection();
    void cutSelection();
    void paste();
    void deleteSelection();
    void nudge(int dx, int dy);
    void addBand(BandKind kind);
    void removeCurrentBand();

public slots:
    void done(int result) override;

private:
    QAction *action(const QString &name, const QString &text, const QKeySequence &keys,
                    std::function<void()> handler);
    void buildToolBar(QToolBar *bar);
    void refreshProperties();
    void scheduleRefresh();
    void propertyEdited(const QString &key, const QVariant &value);
    bool maySave(); // false: stay open
    void refused();
    int targetBand() const;
    void zoomChosen(int index);

    std::unique_ptr<DesignerDocument> m_document;
    QList<ReportDataSet> m_dataSets;
    Previewer m_previewer;
    DesignerScene *m_scene;
    DesignerView *m_view;
    FieldTree *m_fields;
    PropertyEditor *m_properties;
    QComboBox *ZoomBox;
    QLabel *StatusLabel;
    bool m_refreshPending = false;
    bool m_closing = false;
};
