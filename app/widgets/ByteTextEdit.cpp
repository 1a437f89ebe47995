#include "widgets/ByteTextEdit.h"

#include "widgets/DocumentText.h"
#include "widgets/KeptText.h"
#include "widgets/QtText.h"
#include "extract/CrLfRoundTrip.h"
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

qsizetype LongestLine(const QString& text)
{
    qsizetype longest = 0;
    qsizetype current = 0;
    for (const QChar c : text) {
        current = CrLfRoundTrip::endsLine(c.unicode()) ? 0 : current + 1;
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
    // A tab character has no place in page code the program scans or in an address:
    // Tab and Shift+Tab move on to the next control instead.
    setTabChangesFocus(true);
    m_notice->setObjectName(QStringLiteral("keptTextNotice"));
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::ToolTipBase);
    m_notice->setForegroundRole(QPalette::ToolTipText);
    m_notice->setContentsMargins(4, 1, 4, 1);
    m_notice->setWordWrap(true);
    m_notice->hide();
}

ByteTextEdit::~ByteTextEdit() = default;

std::string ByteTextEdit::bytes() const
{
    return m_kept ? m_kept->bytes() : DocumentText::read(*document(), m_codePage);
}

void ByteTextEdit::readBytes(const std::function<void(std::string_view)>& reader) const
{
    if (m_kept)
        reader(m_kept->bytes());
    else
        reader(bytes());
}

std::size_t ByteTextEdit::lengthWithCrLf() const
{
    if (m_kept)
        return m_kept->bytes().size();
    // The document counts one separator behind every line, the last one included.
    const int lineEnds = document()->blockCount() - 1;
    return static_cast<std::size_t>(document()->characterCount() - 1 + lineEnds);
}

void ByteTextEdit::setBytes(std::string_view bytes)
{
    // Decided on the bytes, so a big text never becomes one big string of characters.
    const std::string_view text = UpToNul(bytes);
    if (!bytesWithinLimits(text)) {
        keep(CrLfRoundTrip::of(text, m_codePage));
        return;
    }
    setText(DocumentText::forDocument(text, m_codePage));
}

void ByteTextEdit::clear()
{
    m_kept.reset();
    QPlainTextEdit::clear();
}

void ByteTextEdit::insertAtSelection(const QString& text)
{
    if (m_kept) {
        // Only the beginning of a kept text is shown, so a selection cannot stand for
        // a piece of it.
        if (allSelected())
            setText(text);
        else
            m_kept->append(DocumentText::fromText(text, m_codePage));
        return;
    }
    if (std::optional<QString> whole = outgrown(text)) {
        keep(DocumentText::fromText(*whole, m_codePage));
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void ByteTextEdit::insertOffered(const QString& offered)
{
    const std::string bytes = ToBytes(offered, m_codePage);
    const std::string_view text = UpToNul(bytes);
    // A big text goes in as bytes, piece by piece, never as one big string of
    // characters; the edit's own text around the selection is small.
    if (m_kept) {
        if (allSelected())
            setBytes(text);
        else
            m_kept->append(CrLfRoundTrip::of(text, m_codePage));
        return;
    }
    if (bytesWithinLimits(text)) {
        insertAtSelection(DocumentText::forDocument(text, m_codePage));
        return;
    }
    const QTextCursor cursor = textCursor();
    const QString shown = document()->toRawText();
    std::string whole = DocumentText::fromText(shown.left(cursor.selectionStart()), m_codePage);
    const std::string after = DocumentText::fromText(shown.mid(cursor.selectionEnd()), m_codePage);
    whole.reserve(whole.size() + text.size() + text.size() / 16 + after.size());
    CrLfRoundTrip::appendTo(text, m_codePage, whole);
    whole += after;
    keep(std::move(whole));
}

void ByteTextEdit::appendToKeptText(const QString& text) { m_kept->append(DocumentText::fromText(text, m_codePage)); }

QMimeData* ByteTextEdit::createMimeDataFromSelection() const
{
    // Copying all of a kept text copies the whole text, not just its shown beginning.
    if (!m_kept || !allSelected())
        return QPlainTextEdit::createMimeDataFromSelection();
    auto* copied = new QMimeData;
    copied->setText(DocumentText::forDocument(m_kept->bytes(), m_codePage));
    return copied;
}

void ByteTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Typed pastes and drops of usual size are the edit's own business; a big one
    // takes the pop-up menu's way, so it is kept aside instead of laid out.
    if (!source || !source->hasText())
        return;
    const QString text = source->text();
    if (!m_kept && !outgrown(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertOffered(text);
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
        if (allSelected() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
            clear();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ByteTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (m_kept)
        m_kept->placeNotice();
}

void ByteTextEdit::setText(const QString& text)
{
    if (!withinLimits(text)) {
        keep(DocumentText::fromText(text, m_codePage));
        return;
    }
    m_kept.reset();
    setPlainText(text);
}

bool ByteTextEdit::withinLimits(const QString& text) const
{
    return text.size() <= m_limits.text && LongestLine(text) <= m_limits.line;
}

std::optional<QString> ByteTextEdit::outgrown(const QString& text) const
{
    // A text that surely stays within the limits needs no look at the whole.
    const qsizetype grown = document()->characterCount() + text.size();
    if (grown <= m_limits.text && grown <= m_limits.line)
        return std::nullopt;
    const QTextCursor cursor = textCursor();
    QString whole = document()->toRawText();
    whole.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
    if (withinLimits(whole))
        return std::nullopt;
    return whole;
}

bool ByteTextEdit::bytesWithinLimits(std::string_view bytes) const
{
    return bytes.size() <= static_cast<std::size_t>(m_limits.text) &&
           LongestLine(bytes) <= static_cast<std::size_t>(m_limits.line);
}

bool ByteTextEdit::allSelected() const
{
    const QTextCursor cursor = textCursor();
    return cursor.hasSelection() && cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == document()->characterCount() - 1;
}

void ByteTextEdit::keep(std::string bytes)
{
    m_kept.reset(); // the notice and margin go before a new kept text sets them again
    // The notice stands in the viewport's top margin, which only the edit itself can set.
    m_kept = std::make_unique<KeptText>(
        *this, [this](int top) { setViewportMargins(0, top, 0, 0); }, *m_notice, m_codePage, m_limits,
        std::move(bytes));
}

} // namespace pixtrawl
