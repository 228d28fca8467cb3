/*
 * Builds the password report window and fills it while the strength estimates are still running. A
 * StrengthEstimates object owned by the window reports ranges of checked rows. Each range is
 * recorded in m_known and turned into list rows by addRows, and fill replays every recorded range
 * when the weakness threshold changes. The progress line is updated at most once per 16 ms while
 * batches arrive and always once at the end, which is also when Export is enabled and completed is
 * emitted. The master password's bytes are kept for the audit and wiped when the window is
 * destroyed.
 */
#include "mainwindow/frmreport.h"

#include "platform/platform.h"
#include "vault/codepage1252.h"
#include "vault/passwordaudit.h"
#include "vault/strengthestimates.h"
#include "vault/vault.h"
#include "vault/wipe.h"
#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Quotes a field only when it holds a quote, comma or line break, doubling every quote inside: the
// text a"b becomes "a""b", while plain text is returned unchanged, in either case as UTF-8.
QByteArray csvField(const QString &text)
{
    QString field = text;
    if (field.contains(u'"') || field.contains(u',') || field.contains(u'\n')
        || field.contains(u'\r'))
        field = u'"' + field.replace(u"\""_qs, u"\"\""_qs) + u'"';
    return field.toUtf8();
}

// Enter on a row opens it, as a double click does.
class ReportList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Enter on the current item emits itemActivated, the signal frmReport listens to for opening
    // entries; any other key, or Enter with nothing selected, gets the tree's normal handling.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
            Q_EMIT itemActivated(currentItem(), 0);
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

} // namespace

frmReport::frmReport(const Vault &vault, std::function<void(int)> open)
    : QWidget(nullptr, Controls::DialogFlags)
    , m_vault(vault)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("frmReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Password Report"));

    cboWeakBelow = new QComboBox;
    cboWeakBelow->setObjectName(QStringLiteral("cboWeakBelow"));
    // One item per level from the lowest up to VeryStrong, so a combo index converts straight back
    // to a Level in addRows.
    for (int level = 0; level <= int(PasswordStrength::Level::VeryStrong); ++level)
        cboWeakBelow->addItem(PasswordStrength::word(PasswordStrength::Level(level)));
    cboWeakBelow->setCurrentIndex(int(PasswordStrength::Level::Fair));
    auto *caption = new QLabel(tr("Weak below:"));
    caption->setBuddy(cboWeakBelow);
    cboWeakBelow->setAccessibleName(tr("Weak below"));

    lstReport = new ReportList;
    lstReport->setObjectName(QStringLiteral("lstReport"));
    lstReport->setAccessibleName(tr("Password Report"));
    lstReport->setHeaderLabels({ tr("Username"), tr("Website/Location"), tr("Reasons") });
    lstReport->setRootIsDecorated(false);
    lstReport->setSortingEnabled(true);
    lstReport->setUniformRowHeights(true);
    lstReport->header()->setStretchLastSection(true);

    lblProgress = new QLabel;
    lblProgress->setObjectName(QStringLiteral("lblProgress"));

    cmdExport = Controls::button(tr("Export..."), "cmdExport");
    cmdClose = Controls::button(tr("Close"), "cmdClose");
    auto *top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(cboWeakBelow);
    top->addStretch();
    auto *buttons = Controls::buttonRow({ cmdExport, cmdClose });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstReport, 1);
    layout->addWidget(lblProgress);
    layout->addLayout(buttons);
    resize(640, 400);

    // Changing the threshold rebuilds the whole list from the ranges already received, not just
    // the new ones.
    connect(cboWeakBelow, &QComboBox::currentIndexChanged, this, &frmReport::fill);
    // The row stored in UserRole is passed, not the item's place in the list, so sorting never
    // changes which entry opens.
    connect(lstReport, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { m_open(item->data(0, Qt::UserRole).toInt()); });
    connect(cmdExport, &QPushButton::clicked, this, &frmReport::exportReport);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Encoded once here and reused by every addRows call; the destructor wipes it.
    m_master = Codepage1252::encode(vault.MasterPassword());
    m_estimates = std::make_unique<StrengthEstimates>(vault.store(), vault.strengthCache());
    connect(m_estimates.get(), &StrengthEstimates::checkedRows, this,
            [this](qsizetype first, qsizetype last) {
                // Recorded before the rows are shown, so a later fill can rebuild everything
                // received so far.
                m_known.emplace_back(first, last);
                addRows(first, last);
                // The count moves at most once a frame.
                if (!m_sinceProgress.isValid() || m_sinceProgress.elapsed() >= 16)
                    showProgress();
            });
    // Shown here regardless of the throttle, so the final count always appears.
    connect(m_estimates.get(), &StrengthEstimates::finished, this, [this] {
        showProgress();
        cmdExport->setEnabled(true);
        // Only the first two columns are sized; Reasons stretches to fill the rest.
        for (int column = 0; column < 2; ++column)
            lstReport->resizeColumnToContents(column);
        Q_EMIT completed();
    });
    // A report of part of the entries is not written out.
    cmdExport->setEnabled(false);
    showProgress();
}

frmReport::~frmReport()
{
    wipe(m_master);
}

bool frmReport::isComplete() const
{
    return m_estimates->isFinished();
}

void frmReport::showProgress()
{
    // Restarting the timer on every call makes the 16 ms throttle count from the last count shown,
    // whichever path showed it.
    m_sinceProgress.start();
    // Numbers as the program's language writes them: "12,000" in English.
    const QLocale locale(tr("en_US", "the locale whose way of writing numbers the report uses"));
    lblProgress->setText(
        tr("Checked %1 of %2 passwords")
            .arg(locale.toString(m_estimates->checked()), locale.toString(m_estimates->total())));
}

void frmReport::fill()
{
    lstReport->clear();
    for (const auto &[first, last] : m_known)
        addRows(first, last);
}

void frmReport::addRows(qsizetype first, qsizetype last)
{
    const EntryStore &store = m_estimates->entries();
    // An entry counts as weak only when its level is strictly below the chosen one: with Fair
    // chosen, Fair itself is not weak.
    const auto weakBelow = PasswordStrength::Level(cboWeakBelow->currentIndex());
    QList<QTreeWidgetItem *> items;
    for (qsizetype row = first; row < last; ++row) {
        const QStringList reasons = PasswordAudit::reasons(
            store, row, m_estimates->level(row) < weakBelow, m_estimates->sharing(row),
            m_master.isEmpty() ? QByteArrayView() : QByteArrayView(m_master));
        // Entries with no reason at all are left out of the list.
        if (reasons.isEmpty())
            continue;
        auto *item = new QTreeWidgetItem({ store.text(row, EntryStore::Username),
                                           store.text(row, EntryStore::Location),
                                           reasons.join(QStringLiteral("; ")) });
        item->setData(0, Qt::UserRole, int(row));
        items.append(item);
    }
    lstReport->addTopLevelItems(items);
    // Selects the first row only while nothing is selected, so Enter works without a click and a
    // selection the user made survives later batches.
    if (!lstReport->currentItem() && lstReport->topLevelItemCount() > 0)
        lstReport->setCurrentItem(lstReport->topLevelItem(0));
}

QByteArray frmReport::csv() const
{
    // The header line, then one CRLF-ended line per item in the list's current order, taking only
    // the three visible columns and holding no passwords.
    QByteArray text = "Username,Website/Location,Reasons\r\n";
    for (int i = 0; i < lstReport->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lstReport->topLevelItem(i);
        text += csvField(item->text(0)) + ',' + csvField(item->text(1)) + ','
            + csvField(item->text(2)) + "\r\n";
    }
    return text;
}

void frmReport::exportReport()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export Report"), QStringLiteral("password-report.csv"), tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // QSaveFile replaces the target only on commit; if opening, a short write or the commit fails,
    // the existing file is left as it was and the error is shown.
    QSaveFile file(path);
    const QByteArray text = csv();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        MsgBox(this,
               tr("The report could not be written to \"%1\": %2").arg(path, file.errorString()));
}
