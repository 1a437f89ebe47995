#include "window/ErrorBoxText.h"

#include <QFileInfo>

namespace pixtrawl {

QString ErrorBoxText::title(const QString& programFile)
{
    QString name = QFileInfo(programFile).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

bool ErrorBoxText::endsWithPathOrAddress(const QString& message)
{
    // The last word: what follows the last blank, full-width colon or comma, quote
    // or opening bracket.
    static const QString breaks = QStringLiteral("\uFF1A\uFF0C\uFF08\u201C\u201D\u300C\u300D\"'(<[");
    qsizetype start = message.size();
    while (start > 0 && !message[start - 1].isSpace() && !breaks.contains(message[start - 1]))
        --start;
    const QStringView last = QStringView(message).mid(start);
    return last.contains(u'/') || last.contains(u'\\');
}

QString ErrorBoxText::message(const QString& message)
{
    // A full stop behind a path or an address would read as part of it.
    if (!message.isEmpty() && message.back() > QChar(u'.') && !endsWithPathOrAddress(message))
        return message + u'.';
    return message;
}

} // namespace pixtrawl
