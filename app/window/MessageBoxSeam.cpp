#include "window/MessageBoxSeam.h"

#include <QAbstractButton>

namespace pixtrawl {

std::optional<QMessageBox::StandardButton> MessageBoxSeam::takeAnswer(const Box& box)
{
    std::optional<QMessageBox::StandardButton> answer = m_nextAnswer ? m_nextAnswer : m_standingAnswer;
    m_nextAnswer.reset();
    if (answer)
        m_answered.push_back(box);
    return answer;
}

QMessageBox::StandardButton MessageBoxSeam::show(QWidget* owner, const Box& box)
{
    if (const auto answer = takeAnswer(box))
        return *answer;
    QMessageBox message(box.icon, box.title, box.text, box.buttons, owner);
    message.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(message.exec());
}

QMessageBox* MessageBoxSeam::open(QWidget* owner, const Box& box,
                                  std::function<void(QMessageBox::StandardButton)> answer)
{
    if (const auto given = takeAnswer(box)) {
        answer(*given);
        return nullptr;
    }
    auto* message = new QMessageBox(box.icon, box.title, box.text, box.buttons, owner);
    message->setTextFormat(Qt::PlainText);
    message->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(message, &QDialog::finished, message, [message, answer = std::move(answer)] {
        QAbstractButton* clicked = message->clickedButton();
        answer(clicked ? message->standardButton(clicked) : QMessageBox::NoButton);
    });
    message->open();
    return message;
}

} // namespace pixtrawl
