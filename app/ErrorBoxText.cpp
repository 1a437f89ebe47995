/*
 * Derives an error box's title from the program file name and ends messages with a full stop.
 */
#include "ErrorBoxText.h"

#include <QFileInfo>

namespace pixtrawl {

QString ErrorBoxText::Title(const QString& programFile)
{
    QString name = QFileInfo(programFile).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // For example, "TOOL.EXE" gives "Tool".
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText::Message(const QString& message)
{
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

} // namespace pixtrawl
