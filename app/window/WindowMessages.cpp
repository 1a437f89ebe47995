#include "window/WindowMessages.h"

#include "window/AboutText.h"
#include "window/ErrorBoxText.h"
#include "window/MessageBoxSeam.h"
#include "widgets/QtText.h"
#include "extract/ParsePipeline.h"

#include <QCoreApplication>

namespace pixtrawl {

WindowMessages::WindowMessages(QWidget& owner, MessageBoxSeam& boxes) : m_owner(owner), m_boxes(boxes) {}

MessageBoxSeam::Box WindowMessages::noticeBox(std::string_view utf8Text, QMessageBox::StandardButtons buttons)
{
    return {FromUtf8(NoticeTitleUtf8), FromUtf8(utf8Text), QMessageBox::NoIcon, buttons};
}

MessageBoxSeam::Box WindowMessages::errorBox(const QString& message)
{
    return {ErrorBoxText::title(QCoreApplication::applicationFilePath()), ErrorBoxText::message(message),
            QMessageBox::Critical};
}

void WindowMessages::notice(std::string_view utf8Text) { m_boxes.show(&m_owner, noticeBox(utf8Text)); }

bool WindowMessages::askYesNo(std::string_view utf8Text)
{
    return m_boxes.show(&m_owner, noticeBox(utf8Text, QMessageBox::Yes | QMessageBox::No)) == QMessageBox::Yes;
}

void WindowMessages::error(const QString& message) { m_boxes.show(&m_owner, errorBox(message)); }

QDialog* WindowMessages::openNotice(std::string_view utf8Text, std::function<void()> closed)
{
    return m_boxes.open(&m_owner, noticeBox(utf8Text),
                        [closed = std::move(closed)](QMessageBox::StandardButton) { closed(); });
}

QDialog* WindowMessages::openYesNo(std::string_view utf8Text, std::function<void(bool)> answer)
{
    return m_boxes.open(
        &m_owner, noticeBox(utf8Text, QMessageBox::Yes | QMessageBox::No),
        [answer = std::move(answer)](QMessageBox::StandardButton button) { answer(button == QMessageBox::Yes); });
}

void WindowMessages::openError(const QString& message)
{
    m_boxes.open(&m_owner, errorBox(message), [](QMessageBox::StandardButton) {});
}

void WindowMessages::about() { m_boxes.show(&m_owner, {AboutText::title(), AboutText::body(), QMessageBox::NoIcon}); }

} // namespace pixtrawl
