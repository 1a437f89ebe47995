#pragma once

#include <QString>
#include <QStringList>

namespace pixtrawl {

// The texts of the "关于 Pixtrawl" box: the program's version and licence and the
// libraries it runs on, each with the version in use.
class AboutText final {
public:
    static QString title();
    static QString body();
    // The libraries in use, "name version", one an entry.
    static QStringList libraries();
    // A library that only the program itself links (the browser engine), named at
    // start-up before the box can be shown.
    static void addLibrary(const QString& nameAndVersion);
};

} // namespace pixtrawl
