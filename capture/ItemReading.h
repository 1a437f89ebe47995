#pragma once

#include "BrowserPane.h"
#include "CaptureSettings.h"
#include "DescriptionDownload.h"
#include "extract/ItemPageReader.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace pixtrawl {

// Reads the whole item from the page as the capture read it (its markup with the
// content of its shadow roots, and its data objects): main pictures, colour pictures,
// description and videos. Where the page's structure keeps the description decides the
// rest: in the page, it is the first named container that holds pictures; behind an
// address that answers text, it is fetched and read in the code page the address names;
// behind a page that draws it by script, that page is loaded in a hidden pane of the
// same browser and read once its pictures have arrived. Ends once, with finished.
class ItemReading final : public QObject {
    Q_OBJECT
public:
    ItemReading(BrowserPane& pane, CaptureSettings settings, QObject* parent = nullptr);
    ~ItemReading() override;

    // Reads the page, which was opened at pageAddress; returns at once.
    void start(const QUrl& pageAddress, const DocumentReading& page);
    // Ends the reading without a signal.
    void drop();

    // The description's markup as read from where the structure keeps it (UTF-8); empty
    // when there is none or it is the page's own cut.
    const std::string& descriptionMarkup() const { return m_descriptionMarkup; }

signals:
    // What the page holds; note says what could not be read (in words for the user),
    // empty when everything was.
    void finished(const pixtrawl::ItemContents& contents, const QString& note);

private:
    void fetchDescription();
    void descriptionArrived(const QByteArray& body, const QString& failure);
    void loadDescriptionPage();
    void descriptionPageLoaded();
    void readDescriptionPage();
    void descriptionPageRead(const DocumentReading& reading);
    void end(const QString& note = {});

    QPointer<BrowserPane> m_pane;
    const CaptureSettings m_settings;
    QUrl m_pageAddress;
    DescriptionDownload* m_description = nullptr;
    // The page that draws the description, while it is read.
    std::unique_ptr<BrowserPane> m_descriptionPage;
    QDeadlineTimer m_descriptionDeadline;
    QTimer m_descriptionTimer;
    std::vector<std::string> m_drawnPictures;
    QElapsedTimer m_drawnSince;
    ItemContents m_contents;
    std::string m_descriptionMarkup;
    bool m_ended = false;
};

} // namespace pixtrawl
