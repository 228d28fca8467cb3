#pragma once

#include <QLocale>
#include <QStringView>

#include <vector>

struct UCollator;

// Compares the list's texts as the user's language sorts them, without regard to letter case:
// ICU's collation with the settings of a case-insensitive QCollator, so the order is the one Qt
// gives. Sorting does not build whole collation keys: it sorts by the first eight bytes of each
// key and goes on to the next eight only among rows that are still tied, so a sort costs about
// as much key as it takes to tell the rows apart.
class ListCollator
{
public:
    explicit ListCollator(const QLocale &locale);
    ~ListCollator();
    ListCollator(const ListCollator &) = delete;
    ListCollator &operator=(const ListCollator &) = delete;

    int compare(QStringView left, QStringView right) const;
    // The positions of the texts in sorted order; equal texts keep the order they are given in.
    std::vector<int> sortedOrder(const std::vector<QStringView> &texts, Qt::SortOrder order) const;

private:
    UCollator *m_collator = nullptr;
};
