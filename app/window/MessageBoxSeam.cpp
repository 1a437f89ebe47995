/*
 * Answers a box with a test's preset answer and records it, or else shows it modally and returns
 * the pressed button.
 */
#include "window/MessageBoxSeam.h"

namespace pixtrawl {

QMessageBox::StandardButton MessageBoxSeam::show(QWidget* owner, const Box& box)
{
    // The one-time answer beats the standing one and is cleared even when unused.
    std::optional<QMessageBox::StandardButton> answer = m_nextAnswer ? m_nextAnswer : m_standingAnswer;
    m_nextAnswer.reset();
    if (answer) {
        m_answered.push_back(box);
        return *answer;
    }
    QMessageBox message(box.icon, box.title, box.text, box.buttons, owner);
    message.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(message.exec());
}

} // namespace pixtrawl
