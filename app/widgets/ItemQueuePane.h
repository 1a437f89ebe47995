#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QTableWidget;

namespace pixtrawl {

class QueueController;

// The tab 宝贝队列: one row per item with its address, its state and what it saved, and
// the buttons 开始, 停止 and 重试失败的宝贝.
class ItemQueuePane final : public QWidget {
    Q_OBJECT
public:
    // dayStamp gives the window's stamp of the day at each start.
    ItemQueuePane(QueueController& queue, std::function<std::string()> dayStamp, QWidget* parent = nullptr);

    QTableWidget* rows() const { return m_rows; }

private:
    void showItem(int index);
    void showItems();
    void showRunning(bool running);

    QueueController& m_queue;
    std::function<std::string()> m_dayStamp;
    QTableWidget* m_rows = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_retryButton = nullptr;
};

} // namespace pixtrawl
