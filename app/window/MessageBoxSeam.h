#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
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

    // Waits for the answer in a loop of its own; only for boxes outside a run's flow.
    QMessageBox::StandardButton show(QWidget* owner, const Box& box);
    // Opens the box window-modal and returns at once: answer gets the button pressed
    // (NoButton when the box was closed otherwise) from the event loop, and the box goes.
    // A box that an answer waits for is recorded and answered before this returns;
    // nothing is shown then and the result is null.
    QMessageBox* open(QWidget* owner, const Box& box, std::function<void(QMessageBox::StandardButton)> answer);

    // Answers the next box only.
    void setNextAnswer(QMessageBox::StandardButton answer) { m_nextAnswer = answer; }
    // Answers every box from now on (nullopt: show them again).
    void setStandingAnswer(std::optional<QMessageBox::StandardButton> answer) { m_standingAnswer = answer; }
    // The boxes answered without showing them, oldest first.
    const std::vector<Box>& answered() const { return m_answered; }
    void forgetAnswered() { m_answered.clear(); }

private:
    // The answer set beforehand for this box, which is then recorded.
    std::optional<QMessageBox::StandardButton> takeAnswer(const Box& box);

    std::optional<QMessageBox::StandardButton> m_nextAnswer;
    std::optional<QMessageBox::StandardButton> m_standingAnswer;
    std::vector<Box> m_answered;
};

} // namespace pixtrawl
