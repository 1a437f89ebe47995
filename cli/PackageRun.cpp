#include "PackageRun.h"

#include "CliApp.h"

#include "capture/CaptureTexts.h"

namespace pixtrawl::cli {

std::optional<std::string> PackageRun::take(const std::string& address, const ItemSession& session,
                                            ItemSession::Outcome outcome, const QString& failure)
{
    if (!session.item())
        return WhyNothing(outcome, failure);
    // A description that did not fill is no loss of the rest of the item, but it is told.
    if (!failure.isEmpty())
        tell(address, failure.toStdString());
    if (!session.note().isEmpty() && session.note() != failure)
        tell(address, session.note().toStdString());
    // A group the page names but that could not be read fails the item, though what was read is kept.
    for (const UnreadGroup& unread : session.item()->unreadGroups)
        tell(address, UnreadGroupText(unread));
    if (PackageFileCount(*session.item()) == 0)
        return std::string(NoItemPicturesUtf8);
    // The note tells what of the description could not be had: the item's failure.
    m_items.push_back({address, *session.item(), session.note().toStdString()});
    return std::nullopt;
}

std::string PackageListLines(const std::vector<PackageItem>& items)
{
    std::string lines;
    // A page's text never reaches the terminal raw: no escape sequences, and no tab or
    // line end that would break a line into fields it has not.
    const auto add = [&lines](std::string_view group, const std::string& address, const std::string* name) {
        lines.append(group).append("\t").append(PrintableText(address));
        if (name)
            lines.append("\t").append(PrintableText(*name));
        lines.push_back('\n');
    };
    for (const PackageItem& item : items) {
        const ItemContents& contents = item.contents;
        for (const std::string& address : contents.mainPictures)
            add(MainGroup, address, nullptr);
        for (const ItemOption& option : contents.colourPictures)
            add(ColourGroup, option.picture, &option.name);
        for (const std::string& address : contents.descriptionPictures)
            add(DescriptionGroup, address, nullptr);
        for (const std::string& address : contents.videos)
            add(VideoGroup, address, nullptr);
    }
    return lines;
}

} // namespace pixtrawl::cli
