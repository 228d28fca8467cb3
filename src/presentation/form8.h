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
    // The folder of Help.rtf: the executable's folder, or another one that tests choose.
    static QString DocumentFolder;

    // Loads and shows the viewer; with no help document nothing appears.
    static void open();

    QTextBrowser *rtf1;
    QCheckBox *Check1;

private:
    explicit Form8(QWidget *parent = nullptr);

    // False when there is no document to show.
    bool load();
    void storeSetting();
};
