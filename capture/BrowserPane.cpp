#include "BrowserPane.h"

#include <QPointer>

namespace pixtrawl {

void BrowserPane::readLiveObjects(std::chrono::milliseconds, QObject* receiver, ReadingAnswer answer)
{
    QMetaObject::invokeMethod(
        receiver,
        [answer = std::move(answer)] {
            answer(DocumentReading{QString(), {}, {}});
        },
        Qt::QueuedConnection);
}

void BrowserPane::readItemPage(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer)
{
    QPointer<BrowserPane> self(this);
    QPointer<QObject> asked(receiver);
    readMarkupWithShadowRoots(limit, receiver, [self, asked, limit, answer](const DocumentReading& markup) {
        // The answer comes on the receiver's own call, so it still stands here.
        // Without a document there are no objects to read either.
        if (!self || !asked || !markup.markup) {
            answer(markup);
            return;
        }
        self->readLiveObjects(limit, asked, [markup, answer](const DocumentReading& objects) {
            DocumentReading reading = markup;
            if (!objects.failure.isEmpty()) {
                reading.markup.reset();
                reading.failure = objects.failure;
            }
            reading.liveObjects = objects.liveObjects;
            answer(reading);
        });
    });
}

} // namespace pixtrawl
