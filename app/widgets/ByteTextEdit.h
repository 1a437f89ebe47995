#pragma once

#include "widgets/ByteTextLimits.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLabel;

namespace pixtrawl {

class CodePage;
class KeptText;

// An unwrapped plain-text edit read and written as the program's 8-bit text, whose
// lines end in CR LF; setting a text turns each CR LF, lone CR and lone LF into a
// line end, and nothing behind a NUL counts.
//
// A plain-text edit lays out just the lines it shows, so pages of a few megabytes
// stay quick. A text past the limits would still cost it seconds and many times the
// text's size: such a text is kept as bytes beside the edit, which then shows its
// beginning read-only under a notice (see KeptText). Reading gives the whole text
// either way, byte for byte the same.
class ByteTextEdit : public QPlainTextEdit {
public:
    using Limits = ByteTextLimits;

    explicit ByteTextEdit(const CodePage& codePage, QWidget* parent = nullptr, Limits limits = {});
    ~ByteTextEdit() override;

    std::string bytes() const;
    // Lends the whole text to the reader, without a copy when it is kept aside.
    void readBytes(const std::function<void(std::string_view)>& reader) const;
    // The text's length in characters, each line end counted as the two bytes of its
    // CR LF: for ASCII text its length in bytes. Found without converting the text.
    std::size_t lengthWithCrLf() const;
    void setBytes(std::string_view bytes);
    // Empties the edit, a kept text too. (It hides QPlainTextEdit::clear, which would
    // leave a kept text in place.)
    void clear();
    // Replaces the selection, or inserts at the caret, as plain text; the caret ends
    // behind the inserted text. A kept text takes it at its end, or is replaced by it
    // when all of what is shown is selected.
    void insertAtSelection(const QString& text);
    // Offered text (clipboard, drop) as the program's code page holds it: up to a NUL,
    // characters the page lacks as its default character; inserted as above.
    void insertOffered(const QString& offered);
    // True while the text is kept beside the edit.
    bool keepsTextAside() const { return m_kept != nullptr; }

protected:
    // Puts the text on the end of a kept text.
    void appendToKeptText(const QString& text);

    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setText(const QString& text);
    bool bytesWithinLimits(std::string_view bytes) const;
    bool withinLimits(const QString& text) const;
    // The edit's text as inserting the text at the selection would make it, when that
    // is past the limits.
    std::optional<QString> outgrown(const QString& text) const;
    bool allSelected() const;
    void keep(std::string bytes);

    const CodePage& m_codePage;
    const Limits m_limits;
    QLabel* m_notice = nullptr;
    // Null while the edit holds its text itself.
    std::unique_ptr<KeptText> m_kept;
};

} // namespace pixtrawl
