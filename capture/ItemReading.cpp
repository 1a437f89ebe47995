#include "ItemReading.h"

#include "CaptureTexts.h"
#include "extract/CodePage.h"

namespace pixtrawl {

ItemReading::ItemReading(BrowserPane& pane, CaptureSettings settings, QObject* parent)
    : QObject(parent), m_pane(&pane), m_settings(settings)
{
}

void ItemReading::start(const QUrl& pageAddress)
{
    m_pageAddress = pageAddress;
    m_pane->readMarkupWithShadowRoots(m_settings.answerLimit, this, [this](const DocumentReading& reading) {
        if (!m_ended)
            markupArrived(reading);
    });
}

void ItemReading::readMarkup(const QString& markup, const QUrl& pageAddress)
{
    m_pageAddress = pageAddress;
    // From the event loop, as a read of the pane answers.
    QMetaObject::invokeMethod(
        this,
        [this, markup] {
            if (!m_ended)
                markupArrived({markup, {}});
        },
        Qt::QueuedConnection);
}

void ItemReading::drop()
{
    m_ended = true;
    if (m_description)
        m_description->abandon();
}

void ItemReading::markupArrived(const DocumentReading& reading)
{
    if (!reading.markup) {
        end(reading.failure.isEmpty() ? QString::fromUtf8(NoDocumentUtf8.data(), std::ssize(NoDocumentUtf8))
                                      : reading.failure);
        return;
    }
    const QByteArray markup = reading.markup->toUtf8();
    m_contents = ReadItemPage(std::string_view(markup.constData(), static_cast<std::size_t>(markup.size())));
    if (!m_contents.descriptionPictures.empty() || m_contents.descriptionAddress.empty()) {
        end();
        return;
    }
    m_description = new DescriptionDownload(this);
    connect(m_description, &DescriptionDownload::finished, this, &ItemReading::descriptionArrived);
    m_description->start(QUrl(QString::fromStdString(m_contents.descriptionAddress)), m_pageAddress,
                         m_settings.descriptionFetchLimit);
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
    } catch (const std::exception& error) {
        end(QString::fromUtf8(DescriptionUnreadableUtf8.data(), std::ssize(DescriptionUnreadableUtf8)) +
            QStringLiteral("（%1）").arg(QString::fromUtf8(error.what())));
        return;
    }
    end();
}

void ItemReading::end(const QString& note)
{
    if (m_ended)
        return;
    m_ended = true;
    emit finished(m_contents, note);
}

} // namespace pixtrawl
