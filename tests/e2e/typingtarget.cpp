// A window for Auto-Type to type into, as any program's login window: a user name box and a
// password box. When Enter is pressed in the password box, both boxes' text is written, as
// JSON, to the file named second on the command line, and each key's arrival time (in
// milliseconds of the monotonic clock) to the file with ".times" added.
// Usage: corvelle_typing_target TITLE OUTPUT

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <time.h>

namespace {

qint64 monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class KeyTimes : public QObject
{
public:
    QList<qint64> times;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            times.append(monotonicMs());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString output = QString::fromLocal8Bit(argv[2]);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(argv[1]));
    auto *username = new QLineEdit;
    username->setAccessibleName(QStringLiteral("User name"));
    auto *password = new QLineEdit;
    password->setAccessibleName(QStringLiteral("Password"));
    auto *form = new QFormLayout(&window);
    form->addRow(QStringLiteral("User name:"), username);
    form->addRow(QStringLiteral("Password:"), password);
    KeyTimes times;
    username->installEventFilter(&times);
    password->installEventFilter(&times);
    QObject::connect(password, &QLineEdit::returnPressed, &window, [&] {
        const QJsonObject typed { { QStringLiteral("username"), username->text() },
                                  { QStringLiteral("password"), password->text() } };
        QFile file(output);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(typed).toJson());
        QFile timeFile(output + QStringLiteral(".times"));
        if (timeFile.open(QIODevice::WriteOnly)) {
            for (const qint64 time : std::as_const(times.times))
                timeFile.write(QByteArray::number(time) + '\n');
        }
        username->clear();
        password->clear();
        times.times.clear();
        username->setFocus();
    });
    window.resize(400, 120);
    window.show();
    return app.exec();
}
