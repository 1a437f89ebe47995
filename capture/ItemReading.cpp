#include "ItemReading.h"

#include "BrowserError.h"
#include "CaptureTexts.h"
#include "DescriptionContainers.h"
#include "extract/CodePage.h"
#include "extract/MarkupWalk.h"

#include <string>

namespace pixtrawl {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), std::ssize(text)); }

// How long the pictures a page draws must stay the same before they count as all.
constexpr qint64 DrawnPicturesSettleMs = 250;

} // namespace

ItemReading::ItemReading(BrowserPane& pane, CaptureSettings settings, QObject* parent)
    : QObject(parent), m_pane(&pane), m_settings(settings)
{
    m_descriptionTimer.setSingleShot(true);
    connect(&m_descriptionTimer, &QTimer::timeout, this, &ItemReading::readDescriptionPage);
}

ItemReading::~ItemReading() { drop(); }

void ItemReading::start(const QUrl& pageAddress, const DocumentReading& page)
{
    m_pageAddress = pageAddress;
    const std::string markup = page.markup.value_or(QString()).toStdString();
    m_contents = ReadItemPage(markup, page.liveObjects);
    if (m_contents.descriptionKind == DescriptionKind::InPage) {
        // A description drawn in a shadow root is in no cut of the page: its container is.
        if (const auto filled = FilledDescriptionContainer(markup, m_contents.descriptionContainers))
            m_descriptionMarkup = std::string(*filled);
    }
    if (!m_contents.descriptionPictures.empty() || m_contents.descriptionAddress.empty()) {
        // Told from the event loop, like every other end.
        QMetaObject::invokeMethod(
            this, [this] { end(); }, Qt::QueuedConnection);
        return;
    }
    if (m_contents.descriptionKind == DescriptionKind::ScriptPage)
        loadDescriptionPage();
    else
        fetchDescription();
}

void ItemReading::drop()
{
    m_ended = true;
    m_descriptionTimer.stop();
    if (m_description)
        m_description->abandon();
    // It may be in the middle of its own signal.
    if (m_descriptionPage)
        m_descriptionPage.release()->deleteLater();
}

void ItemReading::fetchDescription()
{
    m_description = new DescriptionDownload(this);
    connect(m_description, &DescriptionDownload::finished, this, &ItemReading::descriptionArrived);
    m_description->start(m_pageAddress.resolved(QUrl(QString::fromStdString(m_contents.descriptionAddress))),
                         m_pageAddress, m_settings.descriptionFetchLimit);
}

void ItemReading::descriptionArrived(const QByteArray& body, const QString& failure)
{
    if (!failure.isEmpty()) {
        end(failure);
        return;
    }
    const std::string codePage = DescriptionCodePage(m_contents.descriptionAddress);
    try {
        const std::string bytes(body.constData(), static_cast<std::size_t>(body.size()));
        const std::string text = codePage.empty() ? bytes : CodePage::forName(codePage).toUtf8(bytes);
        ItemContents description = ReadItemDescription(text);
        m_contents.descriptionPictures = std::move(description.descriptionPictures);
        m_contents.writtenAddresses.merge(description.writtenAddresses);
        m_descriptionMarkup = ItemDescriptionMarkup(text);
    } catch (const std::exception& error) {
        end(Utf8(DescriptionUnreadableUtf8) + QStringLiteral("（%1）").arg(QString::fromUtf8(error.what())));
        return;
    }
    end();
}

void ItemReading::loadDescriptionPage()
{
    m_descriptionPage = m_pane->makeHiddenPane();
    if (!m_descriptionPage) {
        // A pane without a browser to share can only take the page's text.
        fetchDescription();
        return;
    }
    // The page's pictures arrive late: its load and their arrival share the bound of
    // a description that fills late.
    const std::chrono::milliseconds limit = m_settings.descriptionLimit > std::chrono::milliseconds::zero()
                                                ? m_settings.descriptionLimit
                                                : m_settings.descriptionFetchLimit;
    m_descriptionDeadline = QDeadlineTimer(limit);
    const QUrl address = m_pageAddress.resolved(QUrl(QString::fromStdString(m_contents.descriptionAddress)));
    try {
        m_descriptionPage->navigate(address.toString());
    } catch (const BrowserError& error) {
        end(Utf8(DescriptionFetchFailedUtf8) + QStringLiteral("（%1）").arg(QString::fromUtf8(error.what())));
        return;
    }
    m_descriptionTimer.start(m_settings.descriptionPoll);
}

void ItemReading::readDescriptionPage()
{
    if (m_ended || !m_descriptionPage)
        return;
    if (m_descriptionPage->busy() && !m_descriptionDeadline.hasExpired()) {
        m_descriptionTimer.start(m_settings.descriptionPoll);
        return;
    }
    if (const QString failure = m_descriptionPage->loadFailure(); !failure.isEmpty()) {
        end(Utf8(DescriptionFetchFailedUtf8) + QStringLiteral("（%1）").arg(failure));
        return;
    }
    m_descriptionPage->readRootMarkup(m_settings.answerLimit, this, [this](const DocumentReading& reading) {
        if (!m_ended)
            descriptionPageRead(reading);
    });
}

void ItemReading::descriptionPageRead(const DocumentReading& reading)
{
    if (!reading.failure.isEmpty()) {
        end(Utf8(DescriptionFetchFailedUtf8) + QStringLiteral("（%1）").arg(reading.failure));
        return;
    }
    const std::string markup = reading.markup.value_or(QString()).toStdString();
    const std::vector<DescriptionContainer> body = FindDescriptionContainers(markup, std::vector<std::string>{"body"});
    const std::string drawn(body.empty() ? std::string_view() : body.front().content);
    ItemContents description = ReadItemDescription(drawn);
    // The pictures are drawn one batch after another: they are all there once the reads
    // have found the same ones for a while.
    if (description.descriptionPictures != m_drawnPictures || !m_drawnSince.isValid()) {
        m_drawnPictures = description.descriptionPictures;
        m_drawnSince.start();
    }
    const bool settled = !m_drawnPictures.empty() && m_drawnSince.elapsed() >= DrawnPicturesSettleMs;
    if (!settled && !m_descriptionDeadline.hasExpired()) {
        m_descriptionTimer.start(m_settings.descriptionPoll);
        return;
    }
    if (m_drawnPictures.empty()) {
        end(Utf8(DescriptionNotFilledUtf8) + QString::fromStdString(m_contents.descriptionAddress));
        return;
    }
    m_contents.descriptionPictures = std::move(description.descriptionPictures);
    m_contents.writtenAddresses.merge(description.writtenAddresses);
    // The code area gets what the page shows: its scripts may hold the same addresses.
    m_descriptionMarkup = WithoutScriptsAndStyles(drawn);
    end();
}

void ItemReading::end(const QString& note)
{
    if (m_ended)
        return;
    drop();
    emit finished(m_contents, note);
}

} // namespace pixtrawl
