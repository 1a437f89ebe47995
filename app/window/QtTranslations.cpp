#include "window/QtTranslations.h"

#include "window/ContextAliasTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pixtrawl {

QtTranslations::QtTranslations(const QLocale& locale, const QString& folder)
{
    // qtbase carries the widgets' and dialogs' texts, qtwebengine the pane's menu.
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto translator = std::make_unique<QTranslator>();
        // Looks for qtbase_zh_CN.qm, then qtbase_zh.qm, in the locale's UI languages.
        if (!translator->load(locale, catalogue, QStringLiteral("_"), folder))
            continue;
        if (!QCoreApplication::installTranslator(translator.get()))
            continue;
        m_translators.push_back(std::move(translator));
        m_installed.push_back(catalogue);
    }
    // Installed last, so it is asked first; it answers only where qtbase has a gap.
    if (m_installed.contains(QStringLiteral("qtbase"))) {
        auto gaps = std::make_unique<ContextAliasTranslator>(*m_translators.front());
        if (QCoreApplication::installTranslator(gaps.get()))
            m_translators.push_back(std::move(gaps));
    }
}

QtTranslations::~QtTranslations()
{
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

QString QtTranslations::defaultFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

} // namespace pixtrawl
