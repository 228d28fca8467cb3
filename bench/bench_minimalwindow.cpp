// The yardstick for start-up: the smallest Qt window program, which shows a window, paints it
// once and quits.

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class Window : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return handled;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Window window;
    window.resize(600, 460);
    window.show();
    return QApplication::exec();
}
