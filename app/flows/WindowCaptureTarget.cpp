#include "flows/WindowCaptureTarget.h"

#include "widgets/CodeAreaEdit.h"
#include "widgets/ProgressBar.h"

#include <algorithm>

namespace pixtrawl {

namespace {
constexpr int ShownProgressSteps = 1000;
}

WindowCaptureTarget::WindowCaptureTarget(CodeAreaEdit& codeArea, ProgressBar& progress)
    : m_codeArea(codeArea), m_progress(progress)
{
}

// The bar's range only: counted without converting the whole code area.
std::size_t WindowCaptureTarget::codeAreaLength() const { return m_codeArea.lengthWithCrLf(); }

void WindowCaptureTarget::setCodeArea(std::string_view text) { m_codeArea.setBytes(text); }

void WindowCaptureTarget::setProgressMaximum(int maximum) { m_progress.setTotal(maximum); }

void WindowCaptureTarget::setProgressPosition(int position)
{
    // A parse begins at 0: a download's count would stand beside its wait otherwise.
    if (position == 0) {
        m_progress.startOver();
        return;
    }
    // Each position the bar takes costs it microseconds, so a code area of megabytes
    // would hold the window for many seconds. The bar cannot show more than a thousand
    // fills anyway: only those, the first and the last position reach it.
    const int maximum = m_progress.maximum();
    const int stride = std::max(1, maximum / ShownProgressSteps);
    if (position == 0 || position == maximum || position % stride == 0)
        m_progress.setPosition(position);
}

} // namespace pixtrawl
