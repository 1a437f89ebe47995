/*
 * Keeps an oversized text as bytes and shows only its beginning in the edit, read-only, with a
 * notice label laid over the top. The constructor and append both rebuild the shown excerpt
 * through show(), which also rewrites the notice with the byte count and places it. The destructor
 * hides the notice, drops the top margin and makes the edit editable again, leaving the new text
 * to the owner.
 */
#include "widgets/KeptText.h"

#include "widgets/QtText.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace pixtrawl {

namespace {

// Lines are split only at CR LF; the last line may have none.
constexpr std::string_view KeptLineEnd = "\r\n";
// A character of the program's code pages takes at most this many bytes.
constexpr std::size_t MaxCharacterBytes = 4;

} // namespace

KeptText::KeptText(QPlainTextEdit& edit, std::function<void(int)> setTopMargin, QLabel& notice,
                   const CodePage& codePage, const ByteTextLimits& limits, std::string bytes)
    : m_edit(edit),
      m_setTopMargin(std::move(setTopMargin)),
      m_notice(notice),
      m_codePage(codePage),
      m_limits(limits),
      m_bytes(std::move(bytes))
{
    show();
}

// Undoes what show() set up, except the edit's text, which its owner replaces.
KeptText::~KeptText()
{
    m_notice.hide();
    m_setTopMargin(0);
    m_edit.setReadOnly(false);
}

void KeptText::append(std::string_view bytes)
{
    m_bytes.append(bytes);
    show();
}

void KeptText::show()
{
    // The beginning of the kept text, a bounded number of lines cut to a bounded
    // length, so the edit's layout stays small whatever the text's size.
    const std::string_view kept = m_bytes;
    QString shown;
    std::size_t at = 0;
    for (qsizetype line = 0; line < m_limits.shownLines && at < kept.size(); ++line) {
        // With no line end left, find gives npos and min ends the line at the end of the bytes.
        const std::size_t end = std::min(kept.find(KeptLineEnd, at), kept.size());
        // Bytes are capped at the worst case for shownLineLength characters: a length of 200 takes
        // at most 800 bytes, enough for 200 characters of any width, and left() then cuts the
        // decoded text to 200.
        const std::size_t taken =
            std::min(end - at, static_cast<std::size_t>(m_limits.shownLineLength) * MaxCharacterBytes);
        if (line > 0)
            shown.append(u'\n');
        shown.append(ToQString(kept.substr(at, taken), m_codePage).left(m_limits.shownLineLength));
        // After the last line, at passes kept.size() and the loop stops.
        at = end + KeptLineEnd.size();
    }
    // The excerpt can be selected and copied but not edited, since edits would never reach the
    // kept bytes.
    m_edit.setReadOnly(true);
    m_edit.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit.setPlainText(shown);
    m_edit.moveCursor(QTextCursor::Start);
    m_notice.setText(QStringLiteral("内容过长（%1 字节），只显示开头，不能修改；各项命令仍使用全部内容。")
                         .arg(QLocale::system().toString(static_cast<qulonglong>(kept.size()))));
    m_notice.show();
    // Placed after the text is set, because the notice's height depends on its words.
    placeNotice();
}

void KeptText::placeNotice()
{
    const QRect area = m_edit.contentsRect();
    // The notice stops short of the vertical scroll bar's width.
    const int width = area.width() - m_edit.verticalScrollBar()->sizeHint().width();
    const int height = m_notice.heightForWidth(width);
    // A margin as tall as the notice puts the first shown line just below it.
    m_setTopMargin(height);
    m_notice.setGeometry(area.left(), area.top(), width, height);
}

} // namespace pixtrawl
