/*
 * Connects the four source-list buttons of the code side to commands that each run inside the
 * command guard, and routes every edit of the source list through editSourceList. That method
 * notes the list's revision, lets the work change its own copy of the lines, and writes the copy
 * back with that revision whether the work returns or throws, rethrowing afterwards.
 * confirmChanges does not go through it: it hands fresh lines and the picture list to
 * ConfirmChanges and then brings the picture list's tab forward.
 */
#include "flows/SourceListActions.h"

#include "widgets/CodeSide.h"
#include "window/CommandGuard.h"
#include "widgets/PictureListModel.h"
#include "widgets/SourceListEdit.h"
#include "extract/LineList.h"
#include "extract/SourceListCommands.h"

#include <QPushButton>
#include <QTabWidget>

namespace pixtrawl {

SourceListActions::SourceListActions(CodeSide& side, CommandGuard& guard, const std::string& hostFilter,
                                     const CodePage& codePage, QObject* parent)
    : QObject(parent), m_side(side), m_guard(guard), m_hostFilter(hostFilter), m_codePage(codePage)
{
    connect(side.correctErrorsButton(), &QPushButton::clicked, this, &SourceListActions::correctErrors);
    connect(side.confirmChangesButton(), &QPushButton::clicked, this, &SourceListActions::confirmChanges);
    connect(side.addHttpPrefixButton(), &QPushButton::clicked, this, &SourceListActions::addHttpPrefix);
    connect(side.removeNonPicturesButton(), &QPushButton::clicked, this, &SourceListActions::removeNonPictures);
}

void SourceListActions::editSourceList(LineList source, const std::function<void(LineList&)>& work)
{
    // The revision is noted before the work changes anything, so the write-back refers to the
    // lines as they were read.
    const std::uint64_t read = source.revision();
    try {
        work(source);
    } catch (...) {
        m_side.sourceList()->writeLines(source, read);
        throw;
    }
    m_side.sourceList()->writeLines(source, read);
}

void SourceListActions::correctErrors()
{
    // The exception that editSourceList rethrows leaves this lambda and reaches m_guard.run.
    m_guard.run([this] {
        editSourceList(m_side.sourceList()->readLines(),
                       [this](LineList& source) { CorrectErrors(source, m_hostFilter, m_codePage); });
    });
}

void SourceListActions::addHttpPrefix()
{
    m_guard.run([this] {
        editSourceList(m_side.sourceList()->readLines(), [](LineList& source) { AddAddressPrefix(source); });
    });
}

void SourceListActions::removeNonPictures()
{
    m_guard.run([this] {
        editSourceList(m_side.sourceList()->readLines(),
                       [this](LineList& source) { RemoveNonPictures(source, m_hostFilter); });
    });
}

void SourceListActions::confirmChanges()
{
    m_guard.run([this] {
        // The lines are read fresh for this command, and the tab switch happens only if
        // ConfirmChanges returns without throwing.
        ConfirmChanges(m_side.sourceList()->readLines(), m_side.pictureEntries()->list());
        m_side.listTabs()->setCurrentWidget(m_side.pictureListTab());
    });
}

} // namespace pixtrawl
