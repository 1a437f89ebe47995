#pragma once

#include "capture/CaptureTarget.h"

namespace pixtrawl {

class CodeAreaEdit;
class ProgressBar;

// The window's code area and progress bar as the item-page capture uses them.
class WindowCaptureTarget final : public CaptureTarget {
public:
    WindowCaptureTarget(CodeAreaEdit& codeArea, ProgressBar& progress);

    std::size_t codeAreaLength() const override;
    void setCodeArea(std::string_view text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;

private:
    CodeAreaEdit& m_codeArea;
    ProgressBar& m_progress;
};

} // namespace pixtrawl
