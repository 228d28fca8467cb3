/*
 * Estimates the box's text anew at every change and shows it as a bar, a line with the level's
 * word and the guesses, and the caller's notes beneath only when there are any. Both callbacks are
 * optional and are asked again at each refresh, so setting either refreshes at once.
 */
#include "mainwindow/strengthmeter.h"

#include "vault/passwordstrength.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <sodium.h>

StrengthMeter::StrengthMeter(QLineEdit *box, QWidget *parent)
    : QWidget(parent)
    , m_box(box)
{
    setObjectName(QStringLiteral("strengthMeter"));
    m_bar = new QProgressBar;
    m_bar->setRange(0, 5);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(60);
    m_bar->setAccessibleName(tr("Strength"));
    lblStrength = new QLabel;
    lblStrength->setObjectName(QStringLiteral("lblStrength"));
    lblNotes = new QLabel;
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_bar);
    line->addWidget(lblStrength, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(line);
    layout->addWidget(lblNotes);
    connect(box, &QLineEdit::textChanged, this, &StrengthMeter::refresh);
    // A box that already holds text shows its strength from the start.
    refresh();
}

void StrengthMeter::setNotes(std::function<QStringList(const QString &)> notes)
{
    m_notes = std::move(notes);
    refresh();
}

void StrengthMeter::setUserWords(std::function<QStringList()> words)
{
    m_userWords = std::move(words);
    refresh();
}

void StrengthMeter::refresh()
{
    QString typed = m_box->text();
    // An empty box clears the bar, the line and the notes, and no estimate is made.
    if (typed.isEmpty()) {
        m_bar->setValue(0);
        lblStrength->clear();
        lblNotes->clear();
        lblNotes->hide();
        return;
    }
    const PasswordStrength::Estimate estimate
        = PasswordStrength::estimate(typed, m_userWords ? m_userWords() : QStringList());
    // The bar's 0 is kept for an empty box; every level fills at least one step of the 0 to 5
    // range.
    m_bar->setValue(int(estimate.level) + 1);
    lblStrength->setText(tr("%1, %2").arg(PasswordStrength::word(estimate.level),
                                          PasswordStrength::guessesText(estimate)));
    const QStringList notes = m_notes ? m_notes(typed) : QStringList();
    lblNotes->setText(notes.join(QStringLiteral("; ")));
    lblNotes->setVisible(!notes.isEmpty());
    // Zeroes the local copy of the text before it goes out of scope.
    sodium_memzero(typed.data(), size_t(typed.size()) * sizeof(QChar));
}
