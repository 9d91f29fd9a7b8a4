/*
 * Ties a combo box to a floating result grid, so that typing searches as the operator goes. Typing
 * in the box's line edit opens the grid or reruns the search, the box's drop-down request toggles
 * it, and a click on a record is passed on to picked. Each search builds its statement from the
 * box's current text through the given function, runs it on the shared connection inside
 * RunCommand and refills the grid. An event filter on the box and its line edit hides the grid on
 * Tab or Backtab and, while the grid is shown, turns Up, Down and Escape into grid moves and a
 * hide.
 */
#include "ui/LookupField.h"

#include "data/DbQuery.h"
#include "data/Sharedm2.h"
#include "ui/CommandGuard.h"
#include "ui/LookupCloser.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

LookupField::LookupField(LookupComboBox *box, LookupGrid *grid,
                         std::function<QString(const QString &)> statement, std::function<void()> place,
                         QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_grid(grid)
    , m_statement(std::move(statement))
    , m_place(std::move(place)) {
    // The grid starts hidden; open shows it when the operator types or asks for the drop-down.
    grid->hide();
    new LookupCloser(grid, box, this);
    box->installEventFilter(this);
    // Typed keys go to the line edit inside the combo box, so the filter must sit there too for
    // the arrows and Escape to reach it.
    box->lineEdit()->installEventFilter(this);
    connect(box->lineEdit(), &QLineEdit::textEdited, this, &LookupField::onTextEdited);
    connect(box, &LookupComboBox::dropDownRequested, this, &LookupField::toggle);
    connect(grid, &LookupGrid::recordClicked, this, &LookupField::picked);
}

bool LookupField::isShown() const {
    return m_grid->isVisible();
}

void LookupField::hide() {
    m_grid->hide();
}

void LookupField::search() {
    RunCommand([this] {
        DbQuery query(ShareDM1->ShareConn);
        query.setText(m_statement(m_box->currentText()));
        query.open();
        m_grid->fill(query);
    });
}

void LookupField::open() {
    // The placing runs before show, so the grid never appears at its old position.
    m_place();
    m_grid->show();
    m_grid->raise();
    search();
}

void LookupField::toggle() {
    if (isShown())
        hide();
    else
        open();
    // Focus goes back to the box after either branch so typing carries on; end(false) puts the
    // cursor after the text without selecting it.
    m_box->setFocus(Qt::OtherFocusReason);
    m_box->lineEdit()->end(false);
}

void LookupField::onTextEdited(const QString &text) {
    // Listeners hear of the edit before the search runs.
    emit edited(text);
    if (isShown())
        search();
    else
        open();
}

bool LookupField::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        // Tab leaves the box and its lookup.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            hide();
    }
    if (event->type() == QEvent::KeyPress && isShown()) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Down:
            m_grid->moveNext();
            // Returning true swallows the key, so the line edit and the combo box never act on it.
            return true;
        case Qt::Key_Up:
            m_grid->movePrior();
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        default:
            // Every other key, Enter included, goes on to the box as usual.
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
