#pragma once

#include "platform/fontwarmup.h"

#include <QApplication>

// The application object as every start of Corvelle makes it, before its first window: the
// program's name, desktop id and icon, its own way of ending, its style, and the accessibility of
// its dialogs. The start-up benchmark makes the same one.
class ProgramStart
{
public:
    ProgramStart(int &argc, char **argv);

private:
    // Made first: it reads the font configuration while the application object is being made.
    FontWarmUp m_fonts;
    QApplication m_application;
};
