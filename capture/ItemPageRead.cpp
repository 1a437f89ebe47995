#include "ItemPageRead.h"

#include "CaptureTexts.h"
#include "ItemPageCapture.h"
#include "ItemReading.h"
#include "PageAddress.h"

#include <QMetaObject>

namespace pixtrawl {

ItemPageRead::ItemPageRead(BrowserPane& pane, const CodePage& codePage, CaptureSettings limits, QObject* parent)
    : QObject(parent), m_pane(pane), m_codePage(codePage), m_limits(limits)
{
}

ItemPageRead::~ItemPageRead() { drop(); }

void ItemPageRead::start(const QUrl& address, std::function<void()> reading, Done done)
{
    drop();
    m_address = address;
    m_reading = std::move(reading);
    m_done = std::move(done);
    m_target = TextCaptureTarget();
    m_capture = std::make_unique<ItemPageCapture>(m_pane, m_target, m_codePage, m_limits);
    connect(m_capture.get(), &ItemPageCapture::finished, this,
            [this](ItemPageCapture::Outcome outcome, const QString& failure) {
                captureEnded(static_cast<int>(outcome), failure);
            });
    try {
        m_capture->start(address);
    } catch (const std::exception& error) {
        // Reported from the event loop, as every other end.
        QMetaObject::invokeMethod(
            this, [this, reason = std::string(error.what())] { end(std::nullopt, reason); }, Qt::QueuedConnection);
    }
}

void ItemPageRead::start(const std::string& address, std::function<void()> reading, Done done)
{
    if (const std::optional<QUrl> page = WebPageAddress(QString::fromStdString(address))) {
        start(*page, std::move(reading), std::move(done));
        return;
    }
    drop();
    m_done = std::move(done);
    QMetaObject::invokeMethod(
        this, [this] { end(std::nullopt, std::string(RefusedAddressUtf8)); }, Qt::QueuedConnection);
}

void ItemPageRead::drop()
{
    m_done = {};
    if (m_itemReading)
        m_itemReading->drop();
    if (m_capture) {
        m_capture->disconnect(this);
        if (m_capture->step() != ItemPageCapture::Step::Ended && m_capture->step() != ItemPageCapture::Step::Idle)
            m_capture->stop();
    }
}

void ItemPageRead::captureEnded(int outcomeValue, const QString& failure)
{
    const auto outcome = static_cast<ItemPageCapture::Outcome>(outcomeValue);
    m_capture->disconnect(this);
    if (!m_capture->leftItemToRead(outcome)) {
        end(std::nullopt,
            outcome == ItemPageCapture::Outcome::NoDocument ? std::string(NoDocumentUtf8) : failure.toStdString());
        return;
    }
    if (m_reading)
        m_reading();
    m_itemReading = std::make_unique<ItemReading>(m_pane, m_limits);
    connect(m_itemReading.get(), &ItemReading::finished, this, &ItemPageRead::itemRead);
    m_itemReading->start(m_address);
}

void ItemPageRead::itemRead(const ItemContents& contents, const QString& note)
{
    m_itemReading->disconnect(this);
    if (contents.mainPictures.empty() && contents.colourPictures.empty() && contents.descriptionPictures.empty() &&
        contents.videos.empty()) {
        end(std::nullopt, std::string(NoItemPicturesUtf8), note.toStdString());
        return;
    }
    end(contents, {}, note.toStdString());
}

void ItemPageRead::end(std::optional<ItemContents> contents, std::string failure, std::string note)
{
    // The capture and the reading are left to the next start: this may be inside their signals.
    const Done done = std::exchange(m_done, {});
    if (done)
        done(std::move(contents), std::move(failure), std::move(note));
}

} // namespace pixtrawl
