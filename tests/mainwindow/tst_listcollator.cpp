#include "mainwindow/listcollator.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

class tst_ListCollator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsAndComparesAsQCollator_data();
    void sortsAndComparesAsQCollator();
};

void tst_ListCollator::sortsAndComparesAsQCollator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<QString>("prefix");

    const QString letters = u"abcAbCzZ"_qs;
    // Accents, a decomposed é, letters that sort apart in Swedish and German, and a letter beyond
    // the Basic Multilingual Plane.
    const QString accents = u"ae\u00e9\u00c9e\u0301\u00e4\u00c4\u00f6o\u00df\U0001D400"_qs;
    const QString marks = u"a1 -_./:@9\u00a0\t"_qs;
    for (const char *locale : { "en_US", "sv_SE", "de_DE", "fr_FR" }) {
        QTest::addRow("%s, letters", locale) << locale << letters << QString();
        QTest::addRow("%s, accents", locale) << locale << accents << QString();
        QTest::addRow("%s, marks", locale) << locale << marks << QString();
        // Keys that agree for many bytes, so the sort has to read far into them.
        QTest::addRow("%s, shared start", locale)
            << locale << letters + accents << u"https://www.Example.com/path/"_qs;
    }
}

// Many short texts over a small alphabet, so that equal and nearly equal texts are common: the
// order must be QCollator's, ties in the order given, both ways round.
void tst_ListCollator::sortsAndComparesAsQCollator()
{
    QFETCH(QString, locale);
    QFETCH(QString, alphabet);
    QFETCH(QString, prefix);

    QRandomGenerator random(7);
    QList<QString> texts;
    for (int i = 0; i < 3000; ++i) {
        QString text = random.bounded(4) ? prefix : QString();
        const int length = random.bounded(12);
        for (int j = 0; j < length; ++j) {
            const int at = random.bounded(alphabet.size());
            // Keep a surrogate pair whole.
            if (alphabet.at(at).isLowSurrogate())
                text += alphabet.mid(at - 1, 2);
            else
                text += alphabet.mid(at, alphabet.at(at).isHighSurrogate() ? 2 : 1);
        }
        texts << text;
    }
    const std::vector<QStringView> views(texts.cbegin(), texts.cend());

    ListCollator ours { QLocale(locale) };
    QCollator theirs { QLocale(locale) };
    theirs.setCaseSensitivity(Qt::CaseInsensitive);
    for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
        std::vector<int> expected(texts.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int left, int right) {
            const int comparison = theirs.compare(texts[left], texts[right]);
            return order == Qt::AscendingOrder ? comparison < 0 : comparison > 0;
        });
        const std::vector<int> sorted = ours.sortedOrder(views, order);
        for (size_t i = 0; i < sorted.size(); ++i)
            QVERIFY2(sorted[i] == expected[i],
                     qPrintable(u"position %1: \"%2\", expected \"%3\""_qs.arg(i).arg(
                         texts[sorted[i]], texts[expected[i]])));
    }
    for (int i = 1; i < texts.size(); ++i) {
        const auto sign = [](int value) { return (value > 0) - (value < 0); };
        QCOMPARE(sign(ours.compare(texts[i - 1], texts[i])),
                 sign(theirs.compare(texts[i - 1], texts[i])));
    }
}

QTEST_GUILESS_MAIN(tst_ListCollator)
#include "tst_listcollator.moc"
