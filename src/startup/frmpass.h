#pragma once

#include <QPointer>
#include <QWidget>

class Form1;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class CapsLockWarning;
class StrengthMeter;

// The master password gate. In create mode it asks for a new master password twice; in verify
// mode for the stored one, three tries at most. It stays above other windows and keeps the main
// window hidden until the user is admitted; cancelling or closing it ends the program.
class frmPass : public QWidget
{
    Q_OBJECT

public:
    // Loads the gate in the mode already set and shows it without blocking; it keeps the main
    // window hidden and hands it the admitted user.
    static void open(Form1 &main);
    // The gate of a lock: in verify mode, over the main window, which it leaves as it is (the
    // window has hidden its list and disabled itself). A gate made ahead of time is shown when
    // there is one, so that the lock shows it at once.
    static void openForLock(Form1 &main);
    // Makes the next lock's gate ahead of time, hidden.
    static void prepareForLock(Form1 &main);

    QLabel *SkinLabel1;
    QLabel *SkinLabel2;
    QLineEdit *txtPass;
    QLabel *SkinLabel3;
    QLineEdit *txtPass2;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QTimer *Timer1;
    CapsLockWarning *lblCapsLock;
    StrengthMeter *strength;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmPass(Form1 &main);

    void load();
    void layOutCreateMode();
    void layOutVerifyMode();
    void setWindowHeight(int twips);
    void setTop(QWidget *control, int twips);
    void okAction();
    void createPassword();
    void verifyPassword();
    enum class Verdict { Admitted, Wrong, Ended };
    // The typed password against the stored one, or, for a sealed vault, whether it opens it.
    Verdict passwordOpensVault(const QString &typed);
    // A message box between leaving the top-most band and coming back into it.
    void tellFromBelow(const QString &text);
    void endProgram();
    void hideMainWindow();
    // Keeps the main window hidden while the gate waits, or stops doing so.
    void watchMainWindow(bool watching);

    QPointer<Form1> m_main;
    bool m_painted = false;
    bool m_locking = false;
    bool m_madeRoom = false;
    bool m_watchingMain = false;
};
