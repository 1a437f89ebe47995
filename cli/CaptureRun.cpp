#include "CaptureRun.h"

#include "CliApp.h"
#include "OutputBuffer.h"

#include "capture/CaptureTexts.h"
#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"
#include "extract/ParsePipeline.h"

#include <sstream>

namespace pixtrawl::cli {

namespace {

// What the item-page mode's parse puts into the picture list for the item, one line each.
std::string PictureList(std::string description, const std::optional<ItemContents>& item, const CodePage& codePage)
{
    const ParseSettings settings{
        HostFilterFor(ExtractionMode::ItemPage, ListedPictureHost(item ? &*item : nullptr), DecorationHost),
        std::string(PictureHost)};
    std::ostringstream lines;
    OutputBuffer output(lines);
    WritePictureList(description, settings, codePage, output);
    output.finish();
    return std::move(lines).str();
}

} // namespace

CaptureRun::CaptureRun(BrowserPane& pane, std::vector<QUrl> addresses, Options options, const CodePage& codePage,
                       std::ostream& out, std::ostream& err, QObject* parent)
    : ItemSessionRun(pane, std::move(addresses), options.limits, codePage, err, parent),
      m_list(options.list),
      m_out(out)
{
}

std::optional<std::string> CaptureRun::take(const std::string&, const ItemSession& session,
                                            ItemSession::Outcome outcome, const QString& failure)
{
    if (outcome != ItemSession::Outcome::Captured)
        return WhyNothing(outcome, failure);
    if (session.description().empty())
        return std::string(NoDescriptionUtf8);
    std::string text = m_list ? PictureList(session.description(), session.item(), codePage()) : session.description();
    // One address's text ends with a line end, so the next one starts on its own line.
    if (!text.empty() && text.back() != '\n')
        text.push_back('\n');
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_out.flush();
    return std::nullopt;
}

} // namespace pixtrawl::cli
