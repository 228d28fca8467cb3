#pragma once

#include <thread>

// Reads the desktop's font configuration on a second thread while the application object is
// made and connects to the display. Parsing that configuration takes several milliseconds, and
// the first window would otherwise wait for it when it first measures a text.
//
// Made before the QApplication and waited for after it, so that Qt's own font code never runs
// beside it (the font library allows it; the wait keeps it simple).
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void wait();

private:
    std::thread m_thread;
};
