#pragma once

#include <QMessageBox>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace pixtrawl {

// Every message box of the program goes through here: a modal box with one OK
// button (or the buttons that the box names), owned by the given window. Tests set an answer beforehand; a box that an
// answer is waiting for is not shown but recorded and answered at once.
class MessageBoxSeam final {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    };

    QMessageBox::StandardButton show(QWidget* owner, const Box& box);

    // Answers the next box only.
    void setNextAnswer(QMessageBox::StandardButton answer) { m_nextAnswer = answer; }
    // Answers every box from now on (nullopt: show them again).
    void setStandingAnswer(std::optional<QMessageBox::StandardButton> answer) { m_standingAnswer = answer; }
    // The boxes answered without showing them, oldest first.
    const std::vector<Box>& answered() const { return m_answered; }
    void forgetAnswered() { m_answered.clear(); }

private:
    std::optional<QMessageBox::StandardButton> m_nextAnswer;
    std::optional<QMessageBox::StandardButton> m_standingAnswer;
    std::vector<Box> m_answered;
};

} // namespace pixtrawl
