// A Qt plugin that a test loads into the real program (QT_QPA_GENERIC_PLUGINS=
// "quilloshowprobe:FILE", with its folder on QT_PLUGIN_PATH) to learn which windows it shows
// offscreen, where no window system can be asked. Each window, when shown, adds one line to
// FILE: object name, title and the sizes of its window icon, separated by tabs.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QStringList>
#include <QWidget>

namespace {
class ShowRecorder : public QObject {
public:
    explicit ShowRecorder(const QString &path)
        : m_path(path) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        const auto *widget = static_cast<const QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        QStringList sizes;
        for (const QSize &size : widget->windowIcon().availableSizes())
            sizes << QString::number(size.width());
        QFile file(m_path);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(
                (widget->objectName() + u'\t' + widget->windowTitle() + u'\t' + sizes.join(u' ') + u'\n')
                    .toUtf8());
        return false;
    }

private:
    const QString m_path;
};
} // namespace

class ShowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ShowProbe.json")

public:
    QObject *create(const QString &, const QString &file) override {
        auto *recorder = new ShowRecorder(file);
        QCoreApplication::instance()->installEventFilter(recorder);
        return recorder;
    }
};

#include "ShowProbe.moc"
