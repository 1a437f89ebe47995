#include "CaptureRun.h"

#include "CliApp.h"
#include "OutputBuffer.h"
#include "WalledAddress.h"

#include "capture/CaptureTexts.h"
#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"
#include "extract/ParsePipeline.h"

#include <sstream>

namespace pixtrawl::cli {

namespace {

// What the item-page mode's parse puts into the picture list, one line each.
std::string PictureList(std::string description, const CodePage& codePage)
{
    const ParseSettings settings{HostFilterFor(ExtractionMode::ItemPage, PictureHost, DecorationHost),
                                 std::string(PictureHost)};
    std::ostringstream lines;
    OutputBuffer output(lines);
    WritePictureList(description, settings, codePage, output);
    output.finish();
    return std::move(lines).str();
}

} // namespace

CaptureRun::CaptureRun(BrowserPane& pane, std::vector<QUrl> addresses, Options options, const CodePage& codePage,
                       std::ostream& out, std::ostream& err, QObject* parent)
    : QObject(parent),
      m_pane(pane),
      m_addresses(std::move(addresses)),
      m_options(options),
      m_codePage(codePage),
      m_out(out),
      m_err(err),
      m_pace(options.limits.pagePause)
{
}

CaptureRun::~CaptureRun() = default;

void CaptureRun::start()
{
    m_next = 0;
    m_allGaveDescription = true;
    QMetaObject::invokeMethod(this, &CaptureRun::captureNext, Qt::QueuedConnection);
}

void CaptureRun::captureNext()
{
    // The capture before has returned from its signal by now.
    m_capture.reset();
    if (m_next == m_addresses.size()) {
        emit finished(m_allGaveDescription);
        return;
    }
    m_target = CliCaptureTarget();
    m_capture = std::make_unique<ItemPageCapture>(m_pane, m_target, m_codePage, m_options.limits);
    connect(m_capture.get(), &ItemPageCapture::finished, this, &CaptureRun::captureEnded);
    try {
        m_capture->start(m_addresses[m_next]);
    } catch (const std::exception& error) {
        captureEnded(ItemPageCapture::Outcome::Failed, QString::fromUtf8(error.what()));
    }
}

void CaptureRun::captureEnded(ItemPageCapture::Outcome outcome, const QString& failure)
{
    m_pace.pageLoaded();
    const std::string address = m_addresses[m_next].toString().toStdString();
    std::optional<std::string> why;
    switch (outcome) {
    case ItemPageCapture::Outcome::Captured: why = printCaptured(); break;
    case ItemPageCapture::Outcome::NoDocument: why = std::string(NoDocumentUtf8); break;
    case ItemPageCapture::Outcome::Failed: why = failure.toStdString(); break;
    case ItemPageCapture::Outcome::Walled:
        m_allGaveDescription = false;
        WriteMessage(m_err, "pixtrawl-cli：" + WalledAddressText(m_capture->wall(), address));
        break;
    default: why = std::string("已中止"); break;
    }
    if (why) {
        m_allGaveDescription = false;
        WriteMessage(m_err, "pixtrawl-cli：" + address + "：" + *why);
    }
    ++m_next;
    m_capture->disconnect(this);
    if (m_next == m_addresses.size())
        QMetaObject::invokeMethod(this, &CaptureRun::captureNext, Qt::QueuedConnection);
    else
        m_pace.whenDue([this] { captureNext(); });
}

std::optional<std::string> CaptureRun::printCaptured()
{
    if (m_target.codeArea().empty())
        return std::string(NoDescriptionUtf8);
    std::string text = m_options.list ? PictureList(m_target.codeArea(), m_codePage) : m_target.codeArea();
    // One address's text ends with a line end, so the next one starts on its own line.
    if (!text.empty() && text.back() != '\n')
        text.push_back('\n');
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_out.flush();
    return std::nullopt;
}

} // namespace pixtrawl::cli
