#pragma once

#include "printing/designer/ObjectRef.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"

#include <QDialog>
#include <QHash>
#include <functional>

class DesignerDocument;
class DesignerScene;
class DesignerView;
class FieldTree;
class PropertyEditor;
class QAction;
class QActionGroup;
class QMenu;
class QComboBox;
class QLabel;
class QToolBar;

// The report designer: a modal window over one report file, captioned with its style's name.
// Bands at true scale on a sheet with its margins, millimetre rulers and a grid, any zoom; the
// data fields to drag onto them; a tool bar of fixed buttons whose object tools place an object
// where the user then clicks or drags in a band; a right-click menu; a property editor for
// what is selected (objects, else the current band, else the page) and a text editor for a
// memo's text; undo and redo of every change, a preview on sample data, and saving back to the
// file. Closing with unsaved changes asks.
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

    // The caption's name for the report (the style's name); the file's name when empty.
    void setStyleName(const QString &name);

    bool save();
    void preview();
    // Places the object the armed tool makes, in the band under press, from press to release
    // (scene coordinates), inside the band; false (and the tool stays armed) when press is in
    // no band.
    bool placeAt(const QPointF &press, const QPointF &release);
    void addField(int band, const QPointF &local, const QString &field);
    void copySelection();
    void cutSelection();
    void paste();
    void deleteSelection();
    void nudge(int dx, int dy);
    void addBand(BandKind kind);
    void removeCurrentBand();
    void bringToFront();
    void sendToBack();
    void editMemoText(); // of the one memo selected
    // The right-click menu for the scene point, opened (not waiting) at the screen point.
    void showContextMenu(const QPoint &globalPos, const QPointF &scenePos);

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
    void zoomTyped();
    void updateCaption();
    void undoRedoChanged();
    void toolToggled(QAction *tool, bool on);
    QMenu *alignMenu();
    void focusProperties();
    void updateActions(); // cut, copy, paste... as the selection and the clipboard allow

    std::unique_ptr<DesignerDocument> m_document;
    QList<ReportDataSet> m_dataSets;
    Previewer m_previewer;
    DesignerScene *m_scene;
    DesignerView *m_view;
    FieldTree *m_fields;
    PropertyEditor *m_properties;
    QComboBox *ZoomBox;
    QLabel *StatusLabel;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QActionGroup *m_tools = nullptr;
    QHash<QAction *, std::function<ReportObject()>> m_makers; // the object tools
    QMenu *m_alignMenu = nullptr;
    QMenu *m_contextMenu = nullptr;
    QString m_styleName;
    bool m_refreshPending = false;
    bool m_closing = false;
};
