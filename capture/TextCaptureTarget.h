#pragma once

#include "capture/CaptureTarget.h"

#include <string>

namespace pixtrawl {

// The capture's code area without a window: a text that starts empty. There is no
// progress bar to move.
class TextCaptureTarget final : public CaptureTarget {
public:
    std::size_t codeAreaLength() const override { return m_codeArea.size(); }
    void setCodeArea(std::string_view text) override { m_codeArea = text; }
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    const std::string& codeArea() const { return m_codeArea; }

private:
    std::string m_codeArea;
};

} // namespace pixtrawl
