#pragma once

#include "startup/runningprogram.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class Form1;
class QLabel;
class QTimer;
class Skin;

// The first window of every run: the splash picture, shown while the branding loads and for 75
// timer ticks, after which the main window is loaded and shown. It is then hidden, not closed.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    // The tick length the splash always had in practice: 75 ticks take about 1.2 seconds.
    static constexpr int TickMilliseconds = 16;

    explicit frmSplash(QWidget *parent = nullptr);
    ~frmSplash() override;

    void load();
    // What the program was started for; a new entry is opened once the user is admitted.
    void setStartRequest(RunningProgram::Request request) { m_startRequest = request; }
    // The main window, once the 75th tick has loaded it.
    Form1 *mainWindow() const;

    QLabel *Image1;
    QTimer *Timer2;
    std::unique_ptr<Skin> skn;
    int intTemp = 0;

private:
    void tick();

    QPointer<Form1> m_mainWindow;
    RunningProgram::Request m_startRequest = RunningProgram::Request::Raise;
};
