#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

namespace pixtrawl {

// Qt's own texts (the folder picker, the buttons of the message boxes, the edits'
// and the browser pane's context menus) in the language of a locale, from the
// catalogues that Qt ships. They stay installed on the application while the
// object lives.
class QtTranslations final {
public:
    explicit QtTranslations(const QLocale& locale, const QString& folder = defaultFolder());
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // The catalogues that were found for the locale and installed ("qtbase", "qtwebengine").
    const QStringList& installed() const { return m_installed; }

    // Qt's translations folder.
    static QString defaultFolder();

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QStringList m_installed;
};

} // namespace pixtrawl
