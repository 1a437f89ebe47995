/*
 * Keeps the top strip's item-package button and counts label in step with the parse controller and
 * the downloads, and starts a package download when the button is clicked. Parse signals call
 * showItem and refreshButton, while the window calls showMode and setDownloadRunning. The button
 * is enabled only when the parsed item has files to package, no item is being read and no download
 * runs. saveItem works inside the command guard so its errors reach the user.
 */
#include "ItemPackageActions.h"

#include "CommandGuard.h"
#include "DownloadController.h"
#include "ParseController.h"
#include "TopStrip.h"
#include "capture/CaptureTexts.h"
#include "download/ItemPackage.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QPushButton>

namespace pixtrawl {
namespace {

// A group label with its count: a name and 4 give the name, a space and 4. The name is taken as
// UTF-8.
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
    connect(&m_parse, &ParseController::stateChanged, this, [this] { refreshButton(); });
    connect(m_strip.itemButton(), &QPushButton::clicked, this, &ItemPackageActions::saveItem);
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
    // The button belongs to the item-page mode only.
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
    m_strip.itemCounts()->setText(item ? countsText(*item) : QString());
    m_strip.itemCounts()->setToolTip(note);
    // An empty note leaves the status bar's current message in place.
    if (!note.isEmpty())
        m_statusBar.showMessage(note);
    refreshButton();
}

void ItemPackageActions::refreshButton()
{
    const std::optional<ItemContents>& item = m_parse.item();
    const bool reading = m_parse.state() == ParseController::State::ReadingItem;
    // While an item is being read, the counts label shows the reading text instead, overriding
    // what showItem set.
    if (reading)
        m_strip.itemCounts()->setText(QString::fromUtf8(ReadingItemUtf8.data(), std::ssize(ReadingItemUtf8)));
    const bool somethingToSave = item && PackageFileCount(*item) > 0;
    m_strip.itemButton()->setEnabled(somethingToSave && !reading && !m_downloadRunning);
}

void ItemPackageActions::saveItem()
{
    m_guard.run([this] {
        const std::optional<ItemContents>& item = m_parse.item();
        // A click before any item is parsed, or while a download runs, does nothing.
        if (!item || m_downloads.busy())
            return;
        const QByteArray address = m_parse.itemAddress().toEncoded();
        // The stamp names a folder, so it goes to the file system in its own encoding.
        m_downloads.startPackage({PackageItem{address.toStdString(), *item}},
                                 QFile::encodeName(m_dayStamp).toStdString());
    });
}

} // namespace pixtrawl
