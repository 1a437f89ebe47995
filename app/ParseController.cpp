#include "ParseController.h"

#include "QtText.h"
#include "capture/BrowserPane.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTexts.h"

#include <utility>

namespace pixtrawl {

ParseController::ParseController(BrowserPane& pane, std::unique_ptr<CaptureTarget> target, const CodePage& codePage,
                                 QObject* parent)
    : QObject(parent), m_pane(pane), m_target(std::move(target)), m_codePage(codePage)
{
}

ParseController::~ParseController()
{
    // The capture goes with the controller, and tells nobody.
    if (m_capture)
        m_capture->disconnect(this);
}

void ParseController::parse(const std::optional<QUrl>& itemAddress)
{
    moveOn();
    m_target->SetProgressPosition(0);
    m_pane.Refresh();
    if (!itemAddress) {
        emit codeAreaReady();
        return;
    }
    m_capture = new ItemPageCapture(m_pane, *m_target, m_codePage, m_settings, this);
    connect(m_capture, &ItemPageCapture::finished, this, &ParseController::captureEnded);
    connect(m_capture, &ItemPageCapture::waitingForDescription, this,
            [this] { setState(State::WaitingForDescription); });
    setState(State::WaitingForPage);
    try {
        m_capture->Start(*itemAddress);
    } catch (...) {
        moveOn();
        throw;
    }
}

void ParseController::stop()
{
    if (m_capture)
        m_capture->Stop();
}

void ParseController::moveOn()
{
    if (m_capture)
        m_capture->Drop();
}

void ParseController::captureEnded(ItemPageCapture::Outcome outcome, const QString& failure)
{
    releaseCapture();
    setState(State::Idle);
    switch (outcome) {
    case ItemPageCapture::Outcome::Captured:
    case ItemPageCapture::Outcome::NoDocument: emit codeAreaReady(); break;
    case ItemPageCapture::Outcome::Stopped: emit captureGaveUp(); break;
    case ItemPageCapture::Outcome::Failed:
        emit captureGaveUp();
        emit failed(failure);
        break;
    default: break;
    }
}

void ParseController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_stateSince.start();
    emit stateChanged(state);
}

QString ParseController::waitingText() const
{
    using std::chrono::duration_cast, std::chrono::seconds;
    const std::chrono::milliseconds limit =
        m_state == State::WaitingForDescription ? m_settings.descriptionLimit : m_settings.pageLimit;
    return FromUtf8(OpeningItemPageUtf8) + FromUtf8("已等待 %1 秒（最多 %2 秒）")
                                               .arg(m_stateSince.elapsed() / 1000)
                                               .arg(duration_cast<seconds>(limit).count());
}

void ParseController::releaseCapture()
{
    ItemPageCapture* const ended = std::exchange(m_capture, nullptr);
    ended->disconnect(this);
    ended->deleteLater();
}

} // namespace pixtrawl
