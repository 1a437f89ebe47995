#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkReply;

namespace pixtrawl {

// Fetches an item description that the page only links to (a script or a page of its
// own), bounded in time and in size; http and https only, redirects only to addresses no
// less safe. Ends once, with finished.
class DescriptionDownload final : public QObject {
    Q_OBJECT
public:
    explicit DescriptionDownload(QObject* parent = nullptr);

    // The largest description taken.
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    // Starts the fetch; referer is the item page, which description servers look for.
    void start(const QUrl& address, const QUrl& referer, std::chrono::milliseconds limit);
    // Ends the fetch without a signal.
    void abandon();

signals:
    // The body, or why there is none (in words for the user).
    void finished(const QByteArray& body, const QString& failure);

private:
    void takeBody();
    void takeHeaders();
    void replyEnded();
    void end(const QByteArray& body, const QString& failure);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_limit;
    QByteArray m_body;
    bool m_ended = false;
};

} // namespace pixtrawl
