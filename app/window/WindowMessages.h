#pragma once

#include "window/MessageBoxSeam.h"

#include <QString>

#include <functional>
#include <string_view>

class QDialog;
class QWidget;

namespace pixtrawl {

// The window's message boxes, owned by the window, through the seam: notices, the
// yes-or-no questions, the error box and the about box.
class WindowMessages final {
public:
    WindowMessages(QWidget& owner, MessageBoxSeam& boxes);

    // These wait for the answer: only outside a run's flow.
    void notice(std::string_view utf8Text);
    bool askYesNo(std::string_view utf8Text);
    void error(const QString& message);
    void about();

    // These open the box and return at once; the answer comes when the box is closed.
    // The open box is returned (null when a test's answer came at once).
    QDialog* openNotice(std::string_view utf8Text, std::function<void()> closed);
    QDialog* openYesNo(std::string_view utf8Text, std::function<void(bool yes)> answer);
    void openError(const QString& message);

private:
    static MessageBoxSeam::Box noticeBox(std::string_view utf8Text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static MessageBoxSeam::Box errorBox(const QString& message);

    QWidget& m_owner;
    MessageBoxSeam& m_boxes;
};

} // namespace pixtrawl
