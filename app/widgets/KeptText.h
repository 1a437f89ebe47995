#pragma once

#include "widgets/ByteTextLimits.h"

#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QPlainTextEdit;

namespace pixtrawl {

class CodePage;

// A text too big for an edit's layout, kept as bytes beside the edit. While it
// exists the edit shows the text's beginning read-only under a notice; when it goes,
// the edit is an empty-looking editable edit again (its owner sets the new text).
class KeptText final {
public:
    // setTopMargin sets the edit's viewport margin above the shown text.
    KeptText(QPlainTextEdit& edit, std::function<void(int)> setTopMargin, QLabel& notice, const CodePage& codePage,
             const ByteTextLimits& limits, std::string bytes);
    ~KeptText();
    KeptText(const KeptText&) = delete;
    KeptText& operator=(const KeptText&) = delete;

    const std::string& bytes() const { return m_bytes; }
    void append(std::string_view bytes);
    // Places the notice above the shown text, as high as its words need at the edit's
    // width; again after each resize of the edit.
    void placeNotice();

private:
    void show();

    QPlainTextEdit& m_edit;
    std::function<void(int)> m_setTopMargin;
    QLabel& m_notice;
    const CodePage& m_codePage;
    const ByteTextLimits& m_limits;
    std::string m_bytes;
};

} // namespace pixtrawl
