#pragma once

#include "extract/ExtractionMode.h"

#include <QObject>
#include <QString>

#include <string>
#include <string_view>

class QStatusBar;

namespace pixtrawl {

class CommandGuard;
class DownloadController;
class ParseController;
class TopStrip;
struct ItemContents;
struct PackageItem;

// The item-page mode's whole-item command: shows what the last parse read of the item,
// group by group, and saves the whole item ("下载整个宝贝") into the day's folder.
class ItemPackageActions final : public QObject {
    Q_OBJECT
public:
    // dayStamp is the window's, read at each save; the status bar shows what of an item
    // could not be read.
    ItemPackageActions(TopStrip& strip, ParseController& parse, DownloadController& downloads, CommandGuard& guard,
                       const QString& dayStamp, QStatusBar& statusBar, QObject* parent);

    // The command belongs to the item-page mode alone.
    void showMode(ExtractionMode mode);
    // No second run while one downloads.
    void setDownloadRunning(bool running);

    // What the counts show for an item: "主图 5 · 颜色分类 12 · 详情 30 · 视频 1".
    static QString countsText(const ItemContents& item);

private:
    void showItem(const QString& note);
    void saveItem();
    // Reads the item again (the parse of its page) and saves it into the folder.
    void readAgainInto(const QString& folder);
    void refreshButton();
    // The item that the last parse read, as a run saves it.
    PackageItem packageItem() const;

    TopStrip& m_strip;
    ParseController& m_parse;
    DownloadController& m_downloads;
    CommandGuard& m_guard;
    const QString& m_dayStamp;
    QStatusBar& m_statusBar;
    bool m_downloadRunning = false;
    // What of the last item read could not be had: its description's failure.
    QString m_itemNote;
    // The folder that the item read next is saved into, after a box asked to read it again.
    QString m_rereadFolder;
};

} // namespace pixtrawl
