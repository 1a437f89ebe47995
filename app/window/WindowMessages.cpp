/*
 * Routes the window's message boxes through the seam, always parented to the owning window: UTF-8
 * notices and questions under the notice title, errors titled by the program's file path, and the
 * about box.
 */
#include "window/WindowMessages.h"

#include "window/AboutText.h"
#include "window/ErrorBoxText.h"
#include "window/MessageBoxSeam.h"
#include "widgets/QtText.h"
#include "extract/ParsePipeline.h"

#include <QCoreApplication>

namespace pixtrawl {

WindowMessages::WindowMessages(QWidget& owner, MessageBoxSeam& boxes) : m_owner(owner), m_boxes(boxes) {}

void WindowMessages::notice(std::string_view utf8Text)
{
    m_boxes.show(&m_owner, {FromUtf8(NoticeTitleUtf8), FromUtf8(utf8Text), QMessageBox::NoIcon});
}

bool WindowMessages::askYesNo(std::string_view utf8Text)
{
    // Only the Yes button counts as yes; No, or a box closed any other way, gives false.
    return m_boxes.show(&m_owner, {FromUtf8(NoticeTitleUtf8), FromUtf8(utf8Text), QMessageBox::NoIcon,
                                   QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

void WindowMessages::error(const QString& message)
{
    m_boxes.show(&m_owner, {ErrorBoxText::title(QCoreApplication::applicationFilePath()),
                            ErrorBoxText::message(message), QMessageBox::Critical});
}

void WindowMessages::about() { m_boxes.show(&m_owner, {AboutText::title(), AboutText::body(), QMessageBox::NoIcon}); }

} // namespace pixtrawl
