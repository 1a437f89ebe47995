#pragma once

#include "capture/CaptureTarget.h"

namespace pixtrawl {

class CodeAreaEdit;
class ProgressBar;

// The window's code area and progress bar as the item-page capture uses them.
class WindowCaptureTarget final : public CaptureTarget {
public:
    WindowCaptureTarget(CodeAreaEdit& codeArea, ProgressBar& progress);

    std::size_t CodeAreaLength() const override;
    void SetCodeArea(std::string_view text) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;

private:
    CodeAreaEdit& m_codeArea;
    ProgressBar& m_progress;
};

} // namespace pixtrawl
