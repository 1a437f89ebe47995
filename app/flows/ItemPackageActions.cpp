/*
 * Ties the whole-item command to the parse and download controllers. Each itemChanged refreshes
 * the counts label, its tooltip and the status bar. The save button stays enabled only while the
 * parsed item has files to package, no item is being read and no download runs, and a click starts
 * a package download into the day's folder. When a download box asks for a reread, the parse
 * button is clicked with that box's folder remembered: the next item that arrives while the parse
 * is idle goes straight into it, and a parse that ends without an item forgets it.
 */
#include "flows/ItemPackageActions.h"

#include "window/CommandGuard.h"
#include "flows/DownloadController.h"
#include "flows/ParseController.h"
#include "widgets/TopStrip.h"
#include "capture/CaptureTexts.h"
#include "download/ItemPackage.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QPushButton>

#include <utility>

namespace pixtrawl {
namespace {

// Joins a group name, read as UTF-8 bytes, with its count after one space: a name with 5 pictures
// gives "name 5".
QString Group(std::string_view name, std::size_t count)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + QStringLiteral(" %1").arg(count);
}

} // namespace

ItemPackageActions::ItemPackageActions(TopStrip& strip, ParseController& parse, DownloadController& downloads,
                                       CommandGuard& guard, const QString& dayStamp, QStatusBar& statusBar,
                                       QObject* parent)
    : QObject(parent),
      m_strip(strip),
      m_parse(parse),
      m_downloads(downloads),
      m_guard(guard),
      m_dayStamp(dayStamp),
      m_statusBar(statusBar)
{
    connect(&m_parse, &ParseController::itemChanged, this, &ItemPackageActions::showItem);
    connect(m_strip.itemButton(), &QPushButton::clicked, this, &ItemPackageActions::saveItem);
    connect(&m_downloads, &DownloadController::rereadWanted, this, &ItemPackageActions::readAgainInto);
    // A parse that ended without an item leaves the next parse a parse of its own.
    connect(&m_parse, &ParseController::stateChanged, this, [this](ParseController::State state) {
        // Idle without an item means the reread brought nothing, so its folder is dropped rather
        // than left for a later, unrelated parse.
        if (state == ParseController::State::Idle && !m_parse.item())
            m_rereadFolder.clear();
        refreshButton();
    });
}

QString ItemPackageActions::countsText(const ItemContents& item)
{
    return Group(MainGroup, item.mainPictures.size()) + QStringLiteral(" · ") +
           Group(ColourGroup, item.colourPictures.size()) + QStringLiteral(" · ") +
           Group(DescriptionGroup, item.descriptionPictures.size()) + QStringLiteral(" · ") +
           Group(VideoGroup, item.videos.size());
}

void ItemPackageActions::showMode(ExtractionMode mode)
{
    m_strip.itemButton()->setVisible(mode == ExtractionMode::ItemPage);
}

void ItemPackageActions::setDownloadRunning(bool running)
{
    m_downloadRunning = running;
    refreshButton();
}

void ItemPackageActions::showItem(const QString& note)
{
    const std::optional<ItemContents>& item = m_parse.item();
    m_itemNote = note;
    // What the page named but could not be read is told with the note.
    QStringList told;
    if (!note.isEmpty())
        told << note;
    for (const UnreadGroup& unread : item ? item->unreadGroups : std::vector<UnreadGroup>{})
        told << QString::fromStdString(UnreadGroupText(unread));
    const QString shown = told.join(QStringLiteral("；"));
    m_strip.itemCounts()->setText(item ? countsText(*item) : QString());
    m_strip.itemCounts()->setToolTip(shown);
    if (!shown.isEmpty())
        m_statusBar.showMessage(shown);
    refreshButton();
    // The save into the reread folder waits until the parse is Idle and holds an item; until then
    // the folder stays for a later itemChanged.
    if (m_rereadFolder.isEmpty() || !item || m_parse.state() != ParseController::State::Idle)
        return;
    // The item read again goes into the folder of the run that missed its description.
    const QString folder = std::exchange(m_rereadFolder, QString());
    m_guard.run([this, &folder] {
        // The item is checked again for files and the controller for a running download; if either
        // fails, the save is dropped without a word, and the folder is already gone.
        if (PackageFileCount(*m_parse.item()) > 0 && !m_downloads.busy())
            m_downloads.startPackageInto({packageItem()}, QFile::encodeName(folder).toStdString());
    });
}

PackageItem ItemPackageActions::packageItem() const
{
    return {m_parse.itemAddress().toEncoded().toStdString(), *m_parse.item(), m_itemNote.toStdString()};
}

void ItemPackageActions::readAgainInto(const QString& folder)
{
    // A parse that cannot start now leaves the seller to parse and save again.
    if (!m_strip.parseButton()->isEnabled())
        return;
    m_rereadFolder = folder;
    // The reread goes through the button's click, as the user's own parse does; the folder is set
    // first so that showItem catches the item the parse brings.
    m_strip.parseButton()->click();
}

void ItemPackageActions::refreshButton()
{
    const std::optional<ItemContents>& item = m_parse.item();
    const bool reading = m_parse.state() == ParseController::State::ReadingItem;
    // While the item is read, the label shows the reading text; showItem puts the counts back once
    // the item arrives.
    if (reading)
        m_strip.itemCounts()->setText(QString::fromUtf8(ReadingItemUtf8.data(), std::ssize(ReadingItemUtf8)));
    const bool somethingToSave = item && PackageFileCount(*item) > 0;
    m_strip.itemButton()->setEnabled(somethingToSave && !reading && !m_downloadRunning);
}

void ItemPackageActions::saveItem()
{
    m_guard.run([this] {
        // A click that comes without an item, or while the controller is still busy, does nothing.
        const std::optional<ItemContents>& item = m_parse.item();
        if (!item || m_downloads.busy())
            return;
        // The stamp names a folder, so it goes to the file system in its own encoding.
        m_downloads.startPackage({packageItem()}, QFile::encodeName(m_dayStamp).toStdString());
    });
}

} // namespace pixtrawl
