#include "app/ProgramIcon.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void everySizeIsDrawn_data();
    void everySizeIsDrawn();
    void sharpAtTwiceTheScale_data();
    void sharpAtTwiceTheScale();
};

void ProgramIconTest::everySizeIsDrawn_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void ProgramIconTest::everySizeIsDrawn() {
    QFETCH(int, size);
    const QIcon icon = ProgramIcon();
    QVERIFY2(icon.availableSizes().contains(QSize(size, size)), "a size of the icon is missing");
    const QImage picture = icon.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(picture.size(), QSize(size, size));
    // A drawn picture, not an empty square: opaque in its middle, clear in a corner.
    QCOMPARE(qAlpha(picture.pixel(size / 2, size / 2)), 255);
    QCOMPARE(qAlpha(picture.pixel(0, size - 1)), 0);
}

void ProgramIconTest::sharpAtTwiceTheScale_data() {
    QTest::addColumn<int>("logical");
    // Title bars, task bars and menus ask for these sizes; at 2x each has its own picture.
    for (const int size : {16, 24, 32, 64, 128})
        QTest::addRow("%d px", size) << size;
}

void ProgramIconTest::sharpAtTwiceTheScale() {
    QFETCH(int, logical);
    const QPixmap pixmap = ProgramIcon().pixmap(QSize(logical, logical), 2.0);
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(logical, logical));
    // The device pixels are the picture drawn for that size, not a smaller one enlarged.
    QImage drawn(QStringLiteral(":/icons/quillo-%1.png").arg(2 * logical));
    QVERIFY(!drawn.isNull());
    drawn.setDevicePixelRatio(2.0);
    // Pixmaps hold premultiplied colours; compared so, the edges' partial alpha matches too.
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(ProgramIconTest)
#include "ProgramIconTest.moc"
