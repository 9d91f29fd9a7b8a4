#include "ui/Xt_sharecontrol.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

TForm_XT_ShareControl *Form_XT_ShareControl = nullptr;

namespace {

// The mark of a printed receipt: a small grey printer with a sheet in it, drawn on a 20-unit
// grid so that it stays sharp on screens of any scale. No warning colours: a printed receipt
// has nothing wrong with it.
QIcon printedMark() {
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(20 * scale, 20 * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        const QColor outline(70, 80, 92);
        const QPen pen(outline, 1.2);
        // The sheet going in at the top.
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(5.5, 2.5, 9, 6));
        // The body.
        painter.setBrush(QColor(128, 140, 154));
        painter.drawRoundedRect(QRectF(2.5, 7.5, 15, 7), 1.5, 1.5);
        // The printed sheet coming out, with two lines of text on it.
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(5.5, 11.5, 9, 6));
        painter.setPen(QPen(outline, 1));
        painter.drawLine(QPointF(7, 14), QPointF(13, 14));
        painter.drawLine(QPointF(7, 16), QPointF(11.5, 16));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TForm_XT_ShareControl::TForm_XT_ShareControl(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Form_XT_ShareControl"));
    // A window of its own, owned by its parent but never shown: as a child widget it would
    // appear with the main window and take the clicks meant for what lies beneath it.
    setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QStyle *s = style();
    ImgTree = {s->standardIcon(QStyle::SP_DirClosedIcon), s->standardIcon(QStyle::SP_DirOpenIcon),
               s->standardIcon(QStyle::SP_FileIcon)};
    ImgBasicGrid_20 = {s->standardIcon(QStyle::SP_FileIcon), s->standardIcon(QStyle::SP_DialogApplyButton)};
    ImgBillState1 = {s->standardIcon(QStyle::SP_DialogApplyButton), printedMark()};
}
