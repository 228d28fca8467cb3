#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The skinned look: four colours and a window treatment. Only the first three colours are used
// outside the skin itself.
class Skin
{
public:
    Skin();

    QString name() const { return m_name; }
    // False when the skin has no colours to give.
    bool colors(QColor *background, QColor *text, QColor *panel, QColor *panelText) const;
    // Gives the window the skin's frame colours; false when the window cannot be skinned.
    bool apply(QWidget *window) const;

    // For tests: a skin whose colours cannot be read.
    void setBroken(bool broken) { m_broken = broken; }

private:
    QString m_name;
    QColor m_background;
    QColor m_text;
    QColor m_panel;
    QColor m_panelText;
    bool m_broken = false;
};

// A companion that works alongside the skin for the life of the program: it is handed the skin,
// started at the splash and stopped when the program ends.
class SkinCompanion
{
public:
    void setSkin(const Skin *skin) { m_skin = skin; }
    void start() { m_running = true; }
    void stop() { m_running = false; }

    const Skin *skin() const { return m_skin; }
    bool isRunning() const { return m_running; }

private:
    const Skin *m_skin = nullptr;
    bool m_running = false;
};
