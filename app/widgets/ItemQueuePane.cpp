/*
 * Shows the download queue as a three-column table (address, state, counts) above start, stop and
 * retry buttons. The buttons call QueueController, and the table follows its signals: itemsAdded
 * grows the table by the new rows, itemChanged rewrites one row, and runningChanged enables or
 * disables the buttons. Start and retry each pass a fresh stamp from the dayStamp function given
 * to the constructor. Rows are addressed by their index in the controller's queue, so table row i
 * always shows queue item i.
 */
#include "widgets/ItemQueuePane.h"

#include "widgets/QtText.h"
#include "flows/QueueController.h"
#include "widgets/WidgetParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace pixtrawl {
namespace {

using WidgetParts::Named;

// What the item saved, once it has run: "主图 5 · 颜色分类 3 · 详情 12 · 视频 1".
QString CountsText(const QueueItem& item)
{
    // An item with no recorded time has not run yet, so its counts cell stays empty.
    if (item.row.time.empty())
        return {};
    // The captions pair with saved by position: saved[0] is counted as 主图, saved[3] as 视频.
    const char* const groups[] = {"主图", "颜色分类", "详情", "视频"};
    QStringList parts;
    for (std::size_t i = 0; i < item.row.saved.size(); ++i)
        parts << FromUtf8(groups[i]) + QLatin1Char(' ') + QString::number(item.row.saved[i]);
    return parts.join(FromUtf8(" · "));
}

// The part of an address that names the item, its path and query ("/item.htm?id=1"): the
// host is the same in most rows.
QString ItemPart(const QString& address)
{
    const QUrl url(address);
    // An address that does not parse, or that has no path, is shown whole.
    if (!url.isValid() || url.path().isEmpty())
        return address;
    return url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString());
}

} // namespace

ItemQueuePane::ItemQueuePane(QueueController& queue, std::function<std::string()> dayStamp, QWidget* parent)
    : QWidget(parent), m_queue(queue), m_dayStamp(std::move(dayStamp))
{
    m_rows = Named(new QTableWidget(0, 3, this), "queueRows");
    m_rows->setHorizontalHeaderLabels({FromUtf8("地址"), FromUtf8("状态"), FromUtf8("数量")});
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list for the buttons, as everywhere in the window; the arrow keys
    // move among the rows. A table's own Tab goes from cell to cell and never out.
    m_rows->setTabKeyNavigation(false);
    m_rows->verticalHeader()->setDefaultSectionSize(20);
    m_rows->horizontalHeader()->setStretchLastSection(true);
    m_rows->setColumnWidth(0, 200);
    m_rows->setColumnWidth(1, 110);
    m_startButton = Named(new QPushButton(FromUtf8("开始"), this), "queueStartButton");
    m_stopButton = Named(new QPushButton(FromUtf8("停止"), this), "queueStopButton");
    m_retryButton = Named(new QPushButton(FromUtf8("重试失败的宝贝"), this), "queueRetryButton");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {m_startButton, m_stopButton, m_retryButton})
        buttons->addWidget(button);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addLayout(buttons);
    column->addWidget(m_rows, 1);

    connect(m_startButton, &QPushButton::clicked, this, [this] { m_queue.start(m_dayStamp()); });
    connect(m_stopButton, &QPushButton::clicked, this, [this] { m_queue.stop(); });
    connect(m_retryButton, &QPushButton::clicked, this, [this] { m_queue.retryFailed(m_dayStamp()); });
    connect(&m_queue, &QueueController::itemChanged, this, &ItemQueuePane::showItem);
    connect(&m_queue, &QueueController::itemsAdded, this, &ItemQueuePane::showItems);
    connect(&m_queue, &QueueController::runningChanged, this, &ItemQueuePane::showRunning);
    // Sets the initial button states before any signal arrives.
    showRunning(false);
}

void ItemQueuePane::showItems()
{
    // Only rows beyond those already shown are filled in, because earlier rows are kept current by
    // itemChanged. With 3 rows shown and 5 items queued, rows 3 and 4 are filled.
    const int count = static_cast<int>(m_queue.queue().items().size());
    const int shown = m_rows->rowCount();
    m_rows->setRowCount(count);
    for (int i = shown; i < count; ++i)
        showItem(i);
    showRunning(m_queue.running());
}

void ItemQueuePane::showItem(int index)
{
    const QueueItem& item = m_queue.queue().at(static_cast<std::size_t>(index));
    const QString address = FromUtf8(item.address);
    const QString texts[] = {address, FromUtf8(QueueStateText(item)), CountsText(item)};
    for (int column = 0; column < 3; ++column) {
        QTableWidgetItem* cell = m_rows->item(index, column);
        // A row's cells are created the first time it is shown; later calls only reset their
        // texts.
        if (!cell) {
            cell = new QTableWidgetItem;
            m_rows->setItem(index, column, cell);
        }
        // Column 0 shows the short item part, while its tooltip keeps the full address.
        cell->setText(column == 0 ? ItemPart(address) : texts[column]);
        cell->setToolTip(texts[column]);
    }
    // While the queue runs, the view follows the row that changed. When stopped, a changed item
    // can alter whether anything remains to start or retry, so the buttons are refreshed.
    if (m_queue.running())
        m_rows->scrollToItem(m_rows->item(index, 0));
    else
        showRunning(false);
}

void ItemQueuePane::showRunning(bool running)
{
    // Start needs a next item and retry needs a failed one, and both work only while the queue is
    // stopped.
    m_startButton->setEnabled(!running && m_queue.queue().next().has_value());
    m_stopButton->setEnabled(running);
    m_retryButton->setEnabled(!running && m_queue.queue().anyFailed());
}

} // namespace pixtrawl
