#pragma once

#include <QIcon>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

struct MessageBoxRequest
{
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Captions of our own for buttons whose standard caption does not say what they do.
    QMap<QMessageBox::StandardButton, QString> buttonTexts = {};
};

// What a file dialog asks for: a file to read, or a name to write under, of one of the kinds
// the filters name ("KeePass database (*.kdbx)").
struct FileChoice
{
    QString caption;
    QStringList filters;
    bool saving = false;
    // Saving: the name offered.
    QString suggestedName = {};
};

// The file chosen, with the filter it was chosen under (-1 when none); an empty path when the
// dialog was cancelled.
struct ChosenFile
{
    QString path;
    int filter = -1;
};

// The desktop services the program uses, behind one small interface so that tests can script
// the answers and record the requests instead of showing dialogs or starting processes.
class Platform
{
public:
    virtual ~Platform();

    // Blocks until the user answers; returns the button pressed.
    virtual QMessageBox::StandardButton showMessageBox(QWidget *parent,
                                                       const MessageBoxRequest &request)
        = 0;
    // Ends the program at once: its windows go and no further window event or unload step runs.
    // The process then shuts down as usual, so what it put on the clipboard stays there.
    virtual void endProgram() = 0;

    virtual QString setting(const QString &application, const QString &section, const QString &key,
                            const QString &defaultValue)
        = 0;
    virtual void saveSetting(const QString &application, const QString &section, const QString &key,
                             const QString &value)
        = 0;

    // Puts the window into the band above ordinary windows, or takes it out, without moving it.
    virtual void setTopmost(QWidget *window, bool onTop) = 0;

    virtual void clearClipboard() = 0;
    // A secret is marked so that clipboard managers leave it out of their history. Nothing goes
    // on the primary selection. False when the desktop did not take the text: a Wayland
    // compositor without a seat has no clipboard.
    virtual bool setClipboardText(const QString &text, bool secret) = 0;
    // What the clipboard holds as text now.
    virtual QString clipboardText() = 0;

    // A clock that only goes forward, in milliseconds: what idle times are measured with.
    virtual qint64 now() = 0;
    // The desktop's word that the user is away: its screen locker locked the session, the login
    // manager locked it, or the machine is going to sleep. Screen blanking alone is not one.
    enum class SessionEvent { ScreenSaverLocked, SessionLocked, Sleeping };
    // Calls event for each one from now on, where the desktop tells them (a missing bus is no
    // error: nothing is called).
    virtual void watchSession(std::function<void(SessionEvent)> event) = 0;
    // Whether Caps Lock is on, where the platform says so (X11); nothing where it does not.
    virtual std::optional<bool> capsLockOn() = 0;

    // Hands a location to the desktop's opener as one argument. Returns why it could not, or an
    // empty string once the opener has been started.
    virtual QString openLocation(const QString &target) = 0;
    // Opens an address in the default browser.
    virtual bool openUrl(const QString &address) = 0;
    // Blocks until the user chose a file or cancelled.
    virtual ChosenFile chooseFile(QWidget *parent, const FileChoice &choice) = 0;
};

Platform &platform();
// Installs the services to use from now on (not owned); nullptr returns to the desktop's own.
void setPlatform(Platform *services);

QString applicationTitle();

// The pictures of a named icon group of the program's own resources.
QIcon iconGroup(const QString &name);

// A message box in the program's manner: without a title of its own it carries the application
// title.
QMessageBox::StandardButton
MsgBox(QWidget *parent, const QString &text, const QString &title = QString(),
       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
       QMessageBox::Icon icon = QMessageBox::NoIcon);
QMessageBox::StandardButton MsgBox(QWidget *parent, MessageBoxRequest request);

// Changing the stays-on-top flag hides a visible window; this shows it again where it was.
void applyTopmostFlag(QWidget *window, bool onTop);
