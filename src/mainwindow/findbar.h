#pragma once

#include <QWidget>

class EntryListView;
class QCheckBox;
class QLineEdit;
class QToolButton;

// The find bar above the list: "Find:", the box, "Search passwords" and "Close Find". It owns the
// text looked for and hands it to the list's filter as it is typed, says how many entries show,
// and keeps that count up to date while changes are saved. Escape clears the box, and a second
// Escape closes the bar; Enter asks for the password of the selected entry, or of the only one
// shown. The window that holds it places it and the list.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(EntryListView &list, QWidget *parent);

    // Shows the bar (shown() follows when it was hidden) and puts the cursor in the box.
    void open();
    // Empties the box, shows every entry again and hides the bar.
    void close();

    QLineEdit *txtFind;
    QCheckBox *chkFindPasswords;
    QToolButton *cmdCloseFind;

Q_SIGNALS:
    // The bar appeared or went: the list moves.
    void shown();
    void closed();
    // "3 of 12 entries", for the status line.
    void counted(const QString &text);
    // Enter in the box: the password of the selected entry, which is now the found one.
    void passwordWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();
    void countFound();

    EntryListView &m_list;
};
