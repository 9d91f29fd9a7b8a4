/*
 * Holds the shared progress window and the feed that drives it. The global window starts null, and
 * while it stays null the feed does nothing. At the first report with a positive total, the feed
 * centres and shows the window. It maps done/total onto the bar and hides the window again when
 * the feed is destroyed.
 */
#include "ui/Importprocess.h"

#include "ui/ServiceWindowLook.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TForm_Importprocess *Form_Importprocess = nullptr;

TForm_Importprocess::TForm_Importprocess(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Form_Importprocess"));
    setWindowTitle(QStringLiteral("处理中......请耐心等待"));
    ApplyServiceWindowLook(this);
    Label1 = new QLabel(windowTitle(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("正在处理数据，请稍候......"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    Label2->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label2->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 16);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);
}

ProgressWindowFeed::~ProgressWindowFeed() {
    if (m_shown && Form_Importprocess)
        Form_Importprocess->hide();
}

void ProgressWindowFeed::operator()(qint64 done, qint64 total) {
    if (!Form_Importprocess || total <= 0)
        return;
    QProgressBar *bar = Form_Importprocess->ProgressBar1;
    if (!m_shown) {
        m_shown = true;
        // A fixed range of 1000 gives tenths of a percent whatever the total.
        bar->setRange(0, 1000);
        CentreOnScreen(Form_Importprocess);
        ShowAndPaint(Form_Importprocess);
    }
    // Multiplies before dividing, so integer division does not round small fractions to zero. For
    // example, 37 done of 120 gives 37*1000/120 = 308.
    bar->setValue(int(done * 1000 / total));
    // Painted at once rather than waiting for the event loop.
    bar->repaint();
}
