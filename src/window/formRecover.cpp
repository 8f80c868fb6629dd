#include "formRecover.h"

#include "prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace vistrel {

namespace {

// A path's last name and the folder before it; untitled documents have no folder.
std::pair<QString, QString> NameAndFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {path, QString()};
    return {path.mid(slash + 1), slash == 0 ? QStringLiteral("/") : path.left(slash)};
}

} // namespace

TfrmRecover::TfrmRecover(TRecoveryStore& store, TPrompts& prompts, QWidget* parent)
    : TfrmRecover(store, prompts, store.List(), parent) {}

TfrmRecover::TfrmRecover(TRecoveryStore& store, TPrompts& prompts,
                         std::vector<TRecoveryEntry> entries, QWidget* parent)
    : QDialog(parent), m_store(store), m_prompts(prompts) {
    setObjectName(QStringLiteral("frmRecover"));
    setWindowTitle(QStringLiteral("Recover Unsaved Work"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Vistrel stopped before these documents were saved. Recover one to go on "
                       "with it; the others are kept until you discard them."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    lstDocuments = new QTreeWidget(this);
    lstDocuments->setObjectName(QStringLiteral("lstDocuments"));
    lstDocuments->setRootIsDecorated(false);
    lstDocuments->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("Folder"),
                                   QStringLiteral("Frames"), QStringLiteral("Last change")});
    // Documents of one folder differ at the end of their paths, and long names at
    // both ends: what does not fit goes from the middle.
    lstDocuments->setTextElideMode(Qt::ElideMiddle);
    lstDocuments->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lstDocuments->header()->setStretchLastSection(false);
    layout->addWidget(lstDocuments, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnRecover = new QPushButton(QStringLiteral("&Recover"), this);
    btnRecover->setObjectName(QStringLiteral("btnRecover"));
    btnRecover->setDefault(true);
    btnDiscard = new QPushButton(QStringLiteral("&Discard..."), this);
    btnDiscard->setObjectName(QStringLiteral("btnDiscard"));
    btnLater = new QPushButton(QStringLiteral("&Later"), this);
    btnLater->setObjectName(QStringLiteral("btnLater"));
    for (QPushButton* button : {btnRecover, btnDiscard, btnLater})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    connect(btnRecover, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnDiscard, &QPushButton::clicked, this, &TfrmRecover::btnDiscardClick);
    connect(btnLater, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstDocuments, &QTreeWidget::currentItemChanged, this, &TfrmRecover::UpdateButtons);
    connect(lstDocuments, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnRecover->isEnabled())
            accept();
    });
    resize(640, 260);
    Fill(std::move(entries));
}

void TfrmRecover::Fill(std::vector<TRecoveryEntry> entries) {
    m_entries = std::move(entries);
    lstDocuments->clear();
    // Rows are built in one go, without a layout pass for each.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const TRecoveryEntry& entry : m_entries) {
        auto* item = new QTreeWidgetItem;
        // Names are shown escaped: a control or direction character in one
        // would otherwise hide or turn around what the row says.
        const auto [name, folder] =
            NameAndFolder(entry.Readable ? entry.Info.DisplayName() : entry.FilePath);
        item->setText(0, VisibleText(name));
        item->setText(1, VisibleText(folder));
        item->setToolTip(1, VisibleText(folder));
        if (entry.Readable) {
            item->setText(2, QString::number(entry.FrameCount));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The listing's own time, to the minute and without its offset.
            const QString when = LocalTimeText(entry.Info.LastChange);
            item->setText(3, when.size() > 16 ? when.left(16).replace(u'T', u' ') : when);
        } else {
            // Nothing of it can be trusted but where it lies and why it is refused.
            item->setText(3, QStringLiteral("Cannot be recovered: ") + VisibleText(entry.Reason));
            item->setToolTip(3, VisibleText(entry.Reason));
        }
        items << item;
    }
    lstDocuments->addTopLevelItems(items);
    // Sized to their contents with a little room, so that the count and the time
    // do not touch the columns' edges.
    const int room = 2 * lstDocuments->fontMetrics().averageCharWidth();
    lstDocuments->setColumnWidth(0, 180);
    for (const int column : {2, 3}) {
        lstDocuments->resizeColumnToContents(column);
        lstDocuments->setColumnWidth(column, lstDocuments->columnWidth(column) + room);
    }
    if (!m_entries.empty())
        lstDocuments->setCurrentItem(lstDocuments->topLevelItem(0));
    UpdateButtons();
}

const TRecoveryEntry* TfrmRecover::Selected() const {
    const int row = lstDocuments->indexOfTopLevelItem(lstDocuments->currentItem());
    return row >= 0 && row < static_cast<int>(m_entries.size())
               ? &m_entries[static_cast<std::size_t>(row)]
               : nullptr;
}

void TfrmRecover::UpdateButtons() {
    const TRecoveryEntry* entry = Selected();
    btnRecover->setEnabled(entry && entry->Readable);
    btnDiscard->setEnabled(entry != nullptr);
}

std::optional<TRecoveryEntry> TfrmRecover::Chosen() const {
    const TRecoveryEntry* entry = Selected();
    if (result() != Accepted || !entry || !entry->Readable)
        return std::nullopt;
    return *entry;
}

void TfrmRecover::btnDiscardClick() {
    const TRecoveryEntry* entry = Selected();
    if (!entry)
        return;
    const QString name = VisibleText(entry->Readable ? entry->Info.DisplayName() : entry->FilePath);
    if (m_prompts.MessageBox(QStringLiteral("Discard the unsaved work of %1?\nIt cannot be "
                                            "recovered afterwards.")
                                 .arg(name),
                             QStringLiteral("Confirm"), PromptIcon::Question,
                             PromptButtons::YesNo) != PromptButton::Yes)
        return;
    QString reason;
    const std::unique_ptr<TRecoverySlot> slot = m_store.Claim(entry->Id, &reason);
    if (!slot || !slot->Remove(&reason)) {
        m_prompts.MessageBox(QStringLiteral("Unable to discard %1: %2").arg(name, reason),
                             QStringLiteral("Error"), PromptIcon::Error, PromptButtons::Ok);
    }
    Fill(m_store.List());
    // Nothing left to decide about.
    if (m_entries.empty())
        reject();
}

} // namespace vistrel
