#pragma once

#include <QWidget>

class QCheckBox;
class QTextBrowser;

// The help viewer: Help.rtf from the program's folder above the other windows, and whether it
// opens at every start. Opening it again brings the open one forward.
class Form8 : public QWidget
{
    Q_OBJECT

public:
    // A loaded viewer, or nullptr when there is no help document to show.
    static Form8 *create();
    // The stored "showHelp" setting, "1" when there is none.
    static QString startupSetting();
    // Help.rtf next to the executable, or else in the installed data folder beside its own.
    static QString DocumentPath();

    QTextBrowser *rtf1;
    QCheckBox *Check1;

private:
    explicit Form8(QWidget *parent = nullptr);

    // False when there is no document to show.
    bool load();
    void storeSetting();
};
