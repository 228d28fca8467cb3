#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;

// The strength of the password being typed in a box, as zxcvbn estimates it: a bar and a line
// such as "strong, about 10^12 guesses", with notes of the caller's own ("Used by 2 other
// entries"). It informs; it never stops a save.
class StrengthMeter : public QWidget
{
    Q_OBJECT

public:
    explicit StrengthMeter(QLineEdit *box, QWidget *parent = nullptr);

    // Further lines about the password, such as where else it is used.
    void setNotes(std::function<QStringList(const QString &)> notes);
    // Words of the user's own that the estimate treats as guessable (a user name, a location).
    void setUserWords(std::function<QStringList()> words);
    // Estimates the box's text again.
    void refresh();

    QLabel *lblStrength;
    QLabel *lblNotes;

private:
    QLineEdit *m_box;
    QProgressBar *m_bar;
    std::function<QStringList(const QString &)> m_notes;
    std::function<QStringList()> m_userWords;
};
