#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace pixtrawl {

// The window's remembered settings: in the desktop's usual settings place when file is
// empty, else in that INI file (the tests' own).
std::unique_ptr<QSettings> OpenProgramSettings(const QString& file);

} // namespace pixtrawl
