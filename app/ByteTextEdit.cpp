#include "ByteTextEdit.h"

#include "DocumentText.h"
#include "QtText.h"
#include "extract/TextFunctions.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace pixtrawl {

namespace {

constexpr std::string_view KeptLineEnd = "\r\n";
// A character of the program's code pages takes at most this many bytes.
constexpr std::size_t MaxCharacterBytes = 4;

qsizetype LongestLine(const QString& text)
{
    qsizetype longest = 0;
    qsizetype current = 0;
    for (const QChar c : text) {
        current = DocumentText::EndsLine(c) ? 0 : current + 1;
        longest = std::max(longest, current);
    }
    return longest;
}

// In bytes; a line of bytes is never shorter than its line of characters.
std::size_t LongestLine(std::string_view bytes)
{
    std::size_t longest = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

ByteTextEdit::ByteTextEdit(const CodePage& codePage, QWidget* parent, Limits limits)
    : QPlainTextEdit(parent), m_codePage(codePage), m_limits(limits), m_notice(new QLabel(this))
{
    // Lines of page code and addresses are long; with scroll bars both ways they are
    // not wrapped.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notice->setObjectName(QStringLiteral("keptTextNotice"));
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::ToolTipBase);
    m_notice->setForegroundRole(QPalette::ToolTipText);
    m_notice->setContentsMargins(4, 1, 4, 1);
    m_notice->setWordWrap(true);
    m_notice->hide();
}

std::string ByteTextEdit::Bytes() const { return m_kept ? *m_kept : DocumentText::Read(*document(), m_codePage); }

void ByteTextEdit::ReadBytes(const std::function<void(std::string_view)>& reader) const
{
    if (m_kept)
        reader(*m_kept);
    else
        reader(Bytes());
}

std::size_t ByteTextEdit::ByteLength() const { return m_kept ? m_kept->size() : Bytes().size(); }

void ByteTextEdit::SetBytes(std::string_view bytes)
{
    // Decided on the bytes, so a big text never becomes one big string of characters.
    const std::string_view text = UpToNul(bytes);
    if (!BytesWithinLimits(text)) {
        Keep(DocumentText::Normalised(text, m_codePage));
        return;
    }
    SetText(DocumentText::ForDocument(text, m_codePage));
}

void ByteTextEdit::Clear()
{
    if (m_kept) {
        m_kept.reset();
        m_notice->hide();
        setViewportMargins(0, 0, 0, 0);
        setReadOnly(false);
    }
    clear();
}

void ByteTextEdit::InsertAtSelection(const QString& text)
{
    if (m_kept) {
        // Only the beginning of a kept text is shown, so a selection cannot stand for
        // a piece of it.
        if (AllSelected())
            SetText(text);
        else
            AppendToKeptText(text);
        return;
    }
    if (std::optional<QString> whole = Outgrown(text)) {
        Keep(DocumentText::FromText(*whole, m_codePage));
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void ByteTextEdit::InsertOffered(const QString& offered)
{
    const std::string bytes = ToBytes(offered, m_codePage);
    const std::string_view text = UpToNul(bytes);
    if (!m_kept && BytesWithinLimits(text)) {
        InsertAtSelection(DocumentText::ForDocument(text, m_codePage));
        return;
    }
    // A big text goes in as bytes, piece by piece, never as one big string of
    // characters; the edit's own text around the selection is small.
    if (m_kept && AllSelected()) {
        SetBytes(text);
        return;
    }
    if (m_kept) {
        AppendKeptBytes(DocumentText::Normalised(text, m_codePage));
        return;
    }
    const QTextCursor cursor = textCursor();
    const QString shown = document()->toRawText();
    std::string whole = DocumentText::FromText(shown.left(cursor.selectionStart()), m_codePage);
    whole += DocumentText::Normalised(text, m_codePage);
    whole += DocumentText::FromText(shown.mid(cursor.selectionEnd()), m_codePage);
    Keep(std::move(whole));
}

void ByteTextEdit::AppendToKeptText(const QString& text) { AppendKeptBytes(DocumentText::FromText(text, m_codePage)); }

void ByteTextEdit::AppendKeptBytes(std::string_view bytes)
{
    m_kept->append(bytes);
    ShowKeptText();
}

QMimeData* ByteTextEdit::createMimeDataFromSelection() const
{
    // Copying all of a kept text copies the whole text, not just its shown beginning.
    if (!m_kept || !AllSelected())
        return QPlainTextEdit::createMimeDataFromSelection();
    auto* copied = new QMimeData;
    copied->setText(DocumentText::ForDocument(*m_kept, m_codePage));
    return copied;
}

void ByteTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Typed pastes and drops of usual size are the edit's own business; a big one
    // takes the pop-up menu's way, so it is kept aside instead of laid out.
    if (!source || !source->hasText())
        return;
    const QString text = source->text();
    if (!m_kept && !Outgrown(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    InsertOffered(text);
}

void ByteTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_kept) {
        // The shown beginning cannot be edited, but the usual keys still paste, and
        // take away the whole text once all of it is selected.
        if (event->matches(QKeySequence::Paste)) {
            paste(); // the edit refuses typed pastes while read-only
            return;
        }
        if (AllSelected() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
            Clear();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ByteTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    PlaceNotice();
}

void ByteTextEdit::SetText(const QString& text)
{
    if (!WithinLimits(text)) {
        Keep(DocumentText::FromText(text, m_codePage));
        return;
    }
    Clear();
    setPlainText(text);
}

bool ByteTextEdit::WithinLimits(const QString& text) const
{
    return text.size() <= m_limits.text && LongestLine(text) <= m_limits.line;
}

std::optional<QString> ByteTextEdit::Outgrown(const QString& text) const
{
    // A text that surely stays within the limits needs no look at the whole.
    const qsizetype grown = document()->characterCount() + text.size();
    if (grown <= m_limits.text && grown <= m_limits.line)
        return std::nullopt;
    const QTextCursor cursor = textCursor();
    QString whole = document()->toRawText();
    whole.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
    if (WithinLimits(whole))
        return std::nullopt;
    return whole;
}

bool ByteTextEdit::BytesWithinLimits(std::string_view bytes) const
{
    return bytes.size() <= static_cast<std::size_t>(m_limits.text) &&
           LongestLine(bytes) <= static_cast<std::size_t>(m_limits.line);
}

bool ByteTextEdit::AllSelected() const
{
    const QTextCursor cursor = textCursor();
    return cursor.hasSelection() && cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == document()->characterCount() - 1;
}

void ByteTextEdit::Keep(std::string bytes)
{
    m_kept = std::move(bytes);
    ShowKeptText();
}

void ByteTextEdit::ShowKeptText()
{
    // The beginning of the kept text, a bounded number of lines cut to a bounded
    // length, so the edit's layout stays small whatever the text's size.
    const std::string_view kept = *m_kept;
    QString shown;
    std::size_t at = 0;
    for (qsizetype line = 0; line < m_limits.shownLines && at < kept.size(); ++line) {
        const std::size_t end = std::min(kept.find(KeptLineEnd, at), kept.size());
        const std::size_t taken =
            std::min(end - at, static_cast<std::size_t>(m_limits.shownLineLength) * MaxCharacterBytes);
        if (line > 0)
            shown.append(u'\n');
        shown.append(ToQString(kept.substr(at, taken), m_codePage).left(m_limits.shownLineLength));
        at = end + KeptLineEnd.size();
    }
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setPlainText(shown);
    moveCursor(QTextCursor::Start);
    m_notice->setText(QStringLiteral("内容过长（%1 字节），只显示开头，不能修改；各项命令仍使用全部内容。")
                          .arg(QLocale::system().toString(static_cast<qulonglong>(kept.size()))));
    m_notice->show();
    PlaceNotice();
}

void ByteTextEdit::PlaceNotice()
{
    if (!m_kept)
        return;
    // The notice stands above the shown text, as high as its words need at the
    // edit's width.
    const QRect area = contentsRect();
    const int width = area.width() - verticalScrollBar()->sizeHint().width();
    const int height = m_notice->heightForWidth(width);
    setViewportMargins(0, height, 0, 0);
    m_notice->setGeometry(area.left(), area.top(), width, height);
}

} // namespace pixtrawl
