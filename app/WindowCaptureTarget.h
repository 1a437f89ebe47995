#pragma once

#include "capture/CaptureTarget.h"

class QLineEdit;

namespace pixtrawl {

class CodeAreaEdit;
class CodePage;
class ProgressBar;

// The window's item address box, code area and progress bar as the item-page
// capture uses them.
class WindowCaptureTarget final : public CaptureTarget {
public:
    WindowCaptureTarget(const QLineEdit& itemAddress, CodeAreaEdit& codeArea, ProgressBar& progress,
                        const CodePage& codePage);

    std::string ItemAddress() const override;
    std::size_t CodeAreaLength() const override;
    void SetCodeArea(std::string_view text) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;

private:
    const QLineEdit& m_itemAddress;
    CodeAreaEdit& m_codeArea;
    ProgressBar& m_progress;
    const CodePage& m_codePage;
};

} // namespace pixtrawl
