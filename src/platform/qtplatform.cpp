/*
 * Provides the desktop's own services behind the Platform interface, using Qt widgets and a few
 * processes. Message boxes and file dialogs run modally and return what the user picked. Settings
 * are read from and written to a QSettings store named after the application. Clipboard text is
 * set with an optional secret marker. Locations go to xdg-open as a single argument, and
 * leading-dash names are resolved first. Session watching and the Caps Lock query are handed to
 * their own helpers.
 */
#include "platform/qtplatform.h"

#include "platform/keyboardstate.h"
#include "platform/sessionwatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include <QThread>

#include <cstdio>
#include <cstdlib>

// Caller owns the box. Captions for buttons the box does not have are skipped.
std::unique_ptr<QMessageBox> createMessageBox(QWidget *parent, const MessageBoxRequest &request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text,
                                             request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    for (auto caption = request.buttonTexts.cbegin(); caption != request.buttonTexts.cend();
         ++caption) {
        if (QAbstractButton *button = box->button(caption.key()))
            button->setText(caption.value());
    }
    // Boxes of windows in the top-most band must not open underneath them.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

QMessageBox::StandardButton QtPlatform::showMessageBox(QWidget *parent,
                                                       const MessageBoxRequest &request)
{
    const std::unique_ptr<QMessageBox> box = createMessageBox(parent, request);
    box->exec();
    // A box closed without any button being clicked answers NoButton.
    return box->clickedButton() ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
}

void QtPlatform::endProgram()
{
    // The windows go now; the event loop ends before it handles another event, and the usual
    // shutdown hands the clipboard to the desktop's clipboard manager.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    // Inside a running event loop, exit makes that loop return 0. With no loop to return to, the
    // process ends at once, with stdio flushed but without running destructors or exit handlers.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

QString QtPlatform::setting(const QString &application, const QString &section, const QString &key,
                            const QString &defaultValue)
{
    // The application name is both the organisation and the application of the store. Each value
    // is kept under "section/key".
    QSettings store(application, application);
    return store.value(section + u'/' + key, defaultValue).toString();
}

void QtPlatform::saveSetting(const QString &application, const QString &section, const QString &key,
                             const QString &value)
{
    QSettings store(application, application);
    store.setValue(section + u'/' + key, value);
    // Written out now rather than when the store is destroyed.
    store.sync();
}

void QtPlatform::setTopmost(QWidget *window, bool onTop)
{
    applyTopmostFlag(window, onTop);
}

void QtPlatform::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

bool QtPlatform::setClipboardText(const QString &text, bool secret)
{
    // The clipboard takes ownership of the data once it is set.
    auto *data = new QMimeData;
    data->setText(text);
    // Secret text also carries a hint format, which clipboard managers read to leave it out of
    // their history.
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // False when the system clipboard did not take ownership of the text.
    return clipboard->ownsClipboard();
}

QString QtPlatform::clipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

QtPlatform::QtPlatform()
{
    // Times are measured from when the services are built.
    m_clock.start();
}

QtPlatform::~QtPlatform() = default;

qint64 QtPlatform::now()
{
    return m_clock.elapsed();
}

void QtPlatform::watchSession(std::function<void(SessionEvent)> event)
{
    // Replaces any earlier watcher, so only the most recent callback hears events.
    m_sessionWatch = std::make_unique<SessionWatch>(std::move(event));
}

std::optional<bool> QtPlatform::capsLockOn()
{
    return KeyboardState::capsLockOn();
}

QString openerArgument(const QString &target, QString *refusal)
{
    // With no location the opener shows the home folder.
    if (target.isEmpty())
        return QDir::homePath();
    // A location without a leading dash is passed on unchanged.
    if (!target.startsWith(u'-'))
        return target;
    // A leading dash would reach the opener as an option. An existing file or folder is passed as
    // its absolute path instead, so "-notes.txt" in the current folder becomes
    // "/home/u/-notes.txt".
    const QFileInfo file(target);
    if (file.exists())
        return file.absoluteFilePath();
    *refusal = QCoreApplication::translate(
                   "QtPlatform",
                   "Could not open the location: \"%1\" begins with \"-\" and is not "
                   "a file or folder that exists.")
                   .arg(target);
    // Empty together with a refusal, which openLocation returns as its error.
    return QString();
}

QString QtPlatform::openLocation(const QString &target)
{
    QString refusal;
    const QString argument = openerArgument(target, &refusal);
    // Only a refused dash location comes back empty here, because an empty target was already
    // turned into the home folder.
    if (argument.isEmpty())
        return refusal;
    // The location is one argument of the opener and never passes through a shell.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), { argument }))
        return tr("Could not open the location: the desktop's opener (xdg-open) could "
                  "not be started.");
    return QString();
}

bool QtPlatform::openUrl(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

ChosenFile QtPlatform::chooseFile(QWidget *parent, const FileChoice &choice)
{
    // Qt's own dialog, the same on every desktop and open to screen readers; it shows hidden
    // folders, where other keepers keep their stores (~/.password-store).
    QFileDialog dialog(parent, choice.caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(choice.filters);
    // Adds hidden entries to the dialog's existing filter instead of replacing it.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (choice.saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Offers the suggested name in the name field, which the user can change.
        dialog.selectFile(choice.suggestedName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The filter index is -1 when the chosen filter is not one of those given.
    return { dialog.selectedFiles().first(),
             int(choice.filters.indexOf(dialog.selectedNameFilter())) };
}
