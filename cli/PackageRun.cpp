#include "PackageRun.h"

#include "CliApp.h"

#include "capture/CaptureTexts.h"
#include "capture/ItemReading.h"

namespace pixtrawl::cli {

PackageRun::PackageRun(BrowserPane& pane, std::vector<QUrl> addresses, CaptureSettings limits, const CodePage& codePage,
                       std::ostream& err, QObject* parent)
    : QObject(parent),
      m_pane(pane),
      m_addresses(std::move(addresses)),
      m_limits(limits),
      m_codePage(codePage),
      m_err(err)
{
}

PackageRun::~PackageRun()
{
    if (m_reading)
        m_reading->drop();
}

void PackageRun::start()
{
    m_next = 0;
    m_allGaveItem = true;
    m_items.clear();
    QMetaObject::invokeMethod(this, &PackageRun::captureNext, Qt::QueuedConnection);
}

void PackageRun::captureNext()
{
    // The capture and the reading before have returned from their signals by now.
    m_capture.reset();
    m_reading.reset();
    if (m_next == m_addresses.size()) {
        emit finished(m_allGaveItem);
        return;
    }
    m_target = CliCaptureTarget();
    m_capture = std::make_unique<ItemPageCapture>(m_pane, m_target, m_codePage, m_limits);
    connect(m_capture.get(), &ItemPageCapture::finished, this, &PackageRun::captureEnded);
    try {
        m_capture->start(m_addresses[m_next]);
    } catch (const std::exception& error) {
        captureEnded(ItemPageCapture::Outcome::Failed, QString::fromUtf8(error.what()));
    }
}

void PackageRun::captureEnded(ItemPageCapture::Outcome outcome, const QString& failure)
{
    m_capture->disconnect(this);
    if (!m_capture->leftItemToRead(outcome)) {
        addressDone(outcome == ItemPageCapture::Outcome::NoDocument ? std::string(NoDocumentUtf8)
                                                                    : failure.toStdString());
        return;
    }
    // A description that did not fill is no loss when the page links to it.
    m_reading = std::make_unique<ItemReading>(m_pane, m_limits);
    connect(m_reading.get(), &ItemReading::finished, this, &PackageRun::itemRead);
    m_reading->start(m_addresses[m_next]);
}

void PackageRun::itemRead(const ItemContents& contents, const QString& note)
{
    m_reading->disconnect(this);
    const std::string address = m_addresses[m_next].toString().toStdString();
    if (!note.isEmpty())
        WriteMessage(m_err, "pixtrawl-cli：" + address + "：" + note.toStdString());
    if (PackageFileCount(contents) == 0) {
        addressDone(std::string(NoItemPicturesUtf8));
        return;
    }
    // The note tells what of the description could not be had: the item's failure.
    m_items.push_back({address, contents, note.toStdString()});
    addressDone({});
}

void PackageRun::addressDone(const std::string& failure)
{
    if (!failure.empty()) {
        m_allGaveItem = false;
        WriteMessage(m_err, "pixtrawl-cli：" + m_addresses[m_next].toString().toStdString() + "：" + failure);
    }
    ++m_next;
    QMetaObject::invokeMethod(this, &PackageRun::captureNext, Qt::QueuedConnection);
}

std::string PackageListLines(const std::vector<PackageItem>& items)
{
    std::string lines;
    // A page's text never reaches the terminal raw: no escape sequences, and no tab or
    // line end that would break a line into fields it has not.
    const auto add = [&lines](std::string_view group, const std::string& address, const std::string* name) {
        lines.append(group).append("\t").append(PrintableText(address));
        if (name)
            lines.append("\t").append(PrintableText(*name));
        lines.push_back('\n');
    };
    for (const PackageItem& item : items) {
        const ItemContents& contents = item.contents;
        for (const std::string& address : contents.mainPictures)
            add(MainGroup, address, nullptr);
        for (const ItemOption& option : contents.colourPictures)
            add(ColourGroup, option.picture, &option.name);
        for (const std::string& address : contents.descriptionPictures)
            add(DescriptionGroup, address, nullptr);
        for (const std::string& address : contents.videos)
            add(VideoGroup, address, nullptr);
    }
    return lines;
}

} // namespace pixtrawl::cli
