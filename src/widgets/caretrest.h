#pragma once

#include <QObject>
#include <QTimer>

// Stops the text caret blinking once the user has left the keyboard and mouse alone for a while,
// as desktop toolkits do, and lets it blink again at the next key press or click: a window left
// open, the master password's box focused, then wakes nothing twice a second. Installed once on
// the application.
class CaretRest : public QObject
{
    Q_OBJECT

public:
    static constexpr int RestAfterMs = 10000;

    explicit CaretRest(QObject *parent = nullptr, int restAfterMs = RestAfterMs);
    ~CaretRest() override;

    bool isResting() const { return m_resting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    QTimer m_rest;
    int m_flashTime;
    bool m_resting = false;
};
