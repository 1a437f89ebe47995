/*
 * Fetches one address with a size bound and a time bound, and reports the result through finished.
 * start sends the GET request and arms the timer. takeHeaders and takeBody refuse a body larger
 * than MaxBytes, and replyEnded judges the status. The timer, the size checks and the reply's end
 * all go through end. The m_ended check in end lets finished be emitted only once; abandon then
 * cuts the reply off and frees it.
 */
#include "DescriptionDownload.h"

#include "CaptureTexts.h"
#include "PageAddress.h"
#include "extract/ProgramInfo.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace pixtrawl {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

DescriptionDownload::DescriptionDownload(QObject* parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    // If the time limit runs out first, the fetch ends with the too-slow text and no body.
    connect(&m_limit, &QTimer::timeout, this, [this] { end({}, Utf8(DescriptionFetchTooSlowUtf8)); });
}

void DescriptionDownload::start(const QUrl& address, const QUrl& referer, std::chrono::milliseconds limit)
{
    // The refusal is queued, so finished comes after start has returned and after the caller has
    // connected to it.
    if (!IsWebAddress(address)) {
        // Told from the event loop, like every other end.
        QMetaObject::invokeMethod(
            this, [this] { end({}, Utf8(RefusedAddressUtf8)); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // With NoLessSafeRedirectPolicy, redirects are followed up to ten hops.
    request.setMaximumRedirectsAllowed(10);
    request.setRawHeader("Referer", referer.toEncoded());
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(ProgramUserAgent.data(), ProgramUserAgent.size()));
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DescriptionDownload::takeHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &DescriptionDownload::takeBody);
    connect(m_reply, &QNetworkReply::finished, this, &DescriptionDownload::replyEnded);
    m_limit.start(limit);
}

void DescriptionDownload::abandon()
{
    // m_ended is set before abort, so any end that comes later, from the timer or the reply, does
    // nothing.
    m_ended = true;
    m_limit.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        // deleteLater is used because this may run inside one of the reply's own signals.
        m_reply->deleteLater();
    }
}

void DescriptionDownload::takeBody()
{
    m_body += m_reply->readAll();
    // The check comes after appending, so the bound applies to the body as received, whatever its
    // announced length.
    if (m_body.size() > MaxBytes)
        end({}, Utf8(DescriptionTooBigUtf8));
}

// A length announced over the bound ends the fetch at once, not at the time limit.
void DescriptionDownload::takeHeaders()
{
    bool known = false;
    const qlonglong announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // known stays false when the header is missing or unreadable; the readyRead check still bounds
    // the body.
    if (known && announced > MaxBytes)
        end({}, Utf8(DescriptionTooBigUtf8));
}

void DescriptionDownload::replyEnded()
{
    if (m_ended)
        return;
    // Bytes not yet read are taken first, and that read may itself end the fetch as too big. The
    // second check catches this.
    takeBody();
    if (m_ended)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any status other than 200 fails. A 3xx with a Location gives the redirect-refused text plus
    // the target, resolved against the reply's address. A 404 gives "HTTP 404", and a status of 0
    // (no HTTP answer) gives the reply's error text.
    if (m_reply->error() != QNetworkReply::NoError || status != 200) {
        // A redirect that was not followed answers with its own 3xx status.
        const QUrl target = QUrl::fromEncoded(m_reply->rawHeader("Location"));
        const QString why = status / 100 == 3 && !target.isEmpty()
                                ? Utf8(RedirectRefusedUtf8) + m_reply->url().resolved(target).toDisplayString()
                            : status > 0 ? QStringLiteral("HTTP %1").arg(status)
                                         : m_reply->errorString();
        end({}, Utf8(DescriptionFetchFailedUtf8) + QStringLiteral("（%1）").arg(why));
        return;
    }
    end(m_body, {});
}

void DescriptionDownload::end(const QByteArray& body, const QString& failure)
{
    if (m_ended)
        return;
    abandon();
    emit finished(body, failure);
}

} // namespace pixtrawl
