#pragma once

#include <QString>

#include <string_view>

class QWidget;

namespace pixtrawl {

class MessageBoxSeam;

// The window's message boxes, owned by the window, through the seam: notices, the
// yes-or-no questions, the error box and the about box.
class WindowMessages final {
public:
    WindowMessages(QWidget& owner, MessageBoxSeam& boxes);

    void notice(std::string_view utf8Text);
    bool askYesNo(std::string_view utf8Text);
    void error(const QString& message);
    void about();

private:
    QWidget& m_owner;
    MessageBoxSeam& m_boxes;
};

} // namespace pixtrawl
