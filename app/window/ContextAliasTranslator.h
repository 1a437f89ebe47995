#pragma once

#include <QTranslator>

namespace pixtrawl {

// Fills gaps in a Qt catalogue: texts that Qt asks for under a context that the
// catalogue does not know yet (the folder picker's "Folder" of Qt 6's
// QAbstractFileIconProvider) are looked up under the contexts that carry the same
// text there.
class ContextAliasTranslator final : public QTranslator {
public:
    explicit ContextAliasTranslator(const QTranslator& catalogue, QObject* parent = nullptr)
        : QTranslator(parent), m_catalogue(catalogue)
    {
    }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    const QTranslator& m_catalogue;
};

} // namespace pixtrawl
