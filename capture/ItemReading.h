#pragma once

#include "BrowserPane.h"
#include "CaptureSettings.h"
#include "DescriptionDownload.h"
#include "extract/ItemPageReader.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

namespace pixtrawl {

// Reads the whole item from the page that the pane shows: main pictures, colour
// pictures, description and videos. Its markup is read with the content of its shadow
// roots; a description that the page only links to is fetched from its address and read
// in the code page that the address names. Ends once, with finished.
class ItemReading final : public QObject {
    Q_OBJECT
public:
    ItemReading(BrowserPane& pane, CaptureSettings settings, QObject* parent = nullptr);

    // Reads the page shown, which was opened at pageAddress; returns at once.
    void start(const QUrl& pageAddress);
    // Reads the item from a page's markup that is not shown (a saved page); the
    // description behind its address is still fetched. Returns at once.
    void readMarkup(const QString& markup, const QUrl& pageAddress);
    // Ends the reading without a signal.
    void drop();

signals:
    // What the page holds; note says what could not be read (in words for the user),
    // empty when everything was.
    void finished(const pixtrawl::ItemContents& contents, const QString& note);

private:
    void markupArrived(const DocumentReading& reading);
    void descriptionArrived(const QByteArray& body, const QString& failure);
    void end(const QString& note = {});

    QPointer<BrowserPane> m_pane;
    const CaptureSettings m_settings;
    QUrl m_pageAddress;
    DescriptionDownload* m_description = nullptr;
    ItemContents m_contents;
    bool m_ended = false;
};

} // namespace pixtrawl
