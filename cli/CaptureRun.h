#pragma once

#include "ItemSessionRun.h"

#include <ostream>

namespace pixtrawl::cli {

// The capture command's run: the item session of each address in turn, printing each
// description (or its picture list) to out and each address that gave none, with why,
// to err.
class CaptureRun final : public ItemSessionRun {
public:
    struct Options {
        CaptureSettings limits;
        bool list = false;
    };

    CaptureRun(BrowserPane& pane, std::vector<QUrl> addresses, Options options, const CodePage& codePage,
               std::ostream& out, std::ostream& err, QObject* parent = nullptr);

private:
    std::optional<std::string> take(const std::string& address, const ItemSession& session,
                                    ItemSession::Outcome outcome, const QString& failure) override;

    const bool m_list;
    std::ostream& m_out;
};

} // namespace pixtrawl::cli
