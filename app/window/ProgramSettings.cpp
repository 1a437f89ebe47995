/*
 * Opens an INI file at the given path, or for an empty path the native user-scope store, with the
 * program name as both organisation and application.
 */
#include "window/ProgramSettings.h"

#include "widgets/QtText.h"
#include "extract/ProgramInfo.h"

namespace pixtrawl {

std::unique_ptr<QSettings> OpenProgramSettings(const QString& file)
{
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    const QString name = FromUtf8(ProgramName);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

} // namespace pixtrawl
