#include "UrlDownloader.h"

#include "DownloadTexts.h"
#include "PictureTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace pixtrawl {
namespace {

using Clock = PictureTransfer::Clock;

struct MultiCleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

DownloadOutcome Cancelled()
{
    return {.status = DownloadOutcome::Status::Cancelled, .reason = std::string(ReasonCancelled), .fileName = {}};
}

} // namespace

struct UrlDownloader::Curl {
    MultiHandle multi;
    // Handles of ended transfers, ready for the next ones.
    std::vector<EasyHandle> idle;
};

// The fetches on the multi handle during one FetchAll.
class UrlDownloader::Running final {
public:
    Running(UrlDownloader& owner, const FetchDone& done) : m_owner(owner), m_done(done) {}
    ~Running() { endAll(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    std::size_t count() const { return m_transfers.size(); }

    void start(const Fetch& fetch)
    {
        Curl& curl = *m_owner.m_curl;
        EasyHandle handle;
        if (curl.idle.empty()) {
            handle = PictureTransfer::makeHandle(m_owner.m_settings);
        } else {
            handle = std::move(curl.idle.back());
            curl.idle.pop_back();
        }
        auto transfer = std::make_unique<PictureTransfer>(std::move(handle), m_owner.m_settings, fetch.address,
                                                          fetch.folderFd, fetch.fileName, fetch.kind);
        if (const std::optional<DownloadOutcome> refused = transfer->refused())
            return finish({fetch.id, std::move(transfer)}, *refused, false);
        if (curl_multi_add_handle(curl.multi.get(), transfer->handle()) != CURLM_OK)
            return finish({fetch.id, std::move(transfer)}, DownloadFailure(ReasonOtherFailure, "curl_multi_add_handle"),
                          false);
        CURL* easy = transfer->handle();
        m_transfers.emplace(easy, Entry{fetch.id, std::move(transfer)});
    }

    // Lets curl work, then ends what curl ended and what is over its limits; the time
    // to wait for more.
    std::chrono::milliseconds step()
    {
        CURLM* multi = m_owner.m_curl->multi.get();
        int stillRunning = 0;
        if (curl_multi_perform(multi, &stillRunning) != CURLM_OK) {
            endAll(DownloadFailure(ReasonOtherFailure, "curl_multi_perform"));
            return std::chrono::milliseconds(0);
        }
        int pending = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            const auto found = m_transfers.find(message->easy_handle);
            if (found == m_transfers.end())
                continue;
            const CURLcode result = message->data.result;
            Entry entry = takeOff(found);
            const DownloadOutcome outcome = entry.transfer->judge(result);
            finish(std::move(entry), outcome, true);
        }
        return checkLimits();
    }

    // Ends every running fetch: as cancelled, or with the given outcome.
    void endAll(const DownloadOutcome& outcome = Cancelled())
    {
        while (!m_transfers.empty())
            finish(takeOff(m_transfers.begin()), outcome, false);
    }

private:
    struct Entry {
        std::size_t id = 0;
        std::unique_ptr<PictureTransfer> transfer;
    };

    std::chrono::milliseconds checkLimits()
    {
        const Clock::time_point now = Clock::now();
        std::chrono::milliseconds wait(1000);
        std::vector<std::pair<CURL*, DownloadOutcome>> over;
        for (auto& [handle, entry] : m_transfers) {
            if (std::optional<DownloadOutcome> failure = entry.transfer->overLimit(now))
                over.emplace_back(handle, std::move(*failure));
            else
                wait = std::min(wait, entry.transfer->untilNextCheck(now));
        }
        for (const auto& [handle, outcome] : over)
            finish(takeOff(m_transfers.find(handle)), outcome, false);
        return std::max(wait, std::chrono::milliseconds(1));
    }

    using Transfers = std::map<CURL*, Entry>;

    // Takes a transfer off the multi handle. A finished one leaves its connection cached
    // for the next picture; one cut off mid-transfer closes it.
    Entry takeOff(Transfers::iterator found)
    {
        Entry entry = std::move(found->second);
        m_transfers.erase(found);
        curl_multi_remove_handle(m_owner.m_curl->multi.get(), entry.transfer->handle());
        return entry;
    }

    // Keeps the handle of a cleanly ended transfer for the next one, then reports.
    void finish(Entry entry, const DownloadOutcome& outcome, bool reusable)
    {
        EasyHandle handle = entry.transfer->releaseHandle();
        entry.transfer.reset(); // removes the part file unless it was committed
        if (reusable && handle)
            m_owner.m_curl->idle.push_back(std::move(handle));
        m_done(entry.id, outcome);
    }

    UrlDownloader& m_owner;
    const FetchDone& m_done;
    Transfers m_transfers;
};

UrlDownloader::UrlDownloader(DownloadSettings settings) : m_settings(std::move(settings))
{
    InitialiseCurlOnce();
    m_settings.jobs = std::max(1, m_settings.jobs);
    m_curl = std::make_unique<Curl>(Curl{MultiHandle(curl_multi_init()), {}});
    if (!m_curl->multi)
        throw std::runtime_error("libcurl handles could not be created");
    CURLM* multi = m_curl->multi.get();
    curl_multi_setopt(multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(m_settings.jobs));
}

UrlDownloader::~UrlDownloader() = default;

void UrlDownloader::cancel()
{
    m_cancel.store(true);
    curl_multi_wakeup(m_curl->multi.get());
}

void UrlDownloader::fetchAll(const NextFetch& next, const FetchDone& done)
{
    Running running(*this, done);
    const auto jobs = static_cast<std::size_t>(m_settings.jobs);
    while (!m_cancel.load()) {
        // An end may give next more to do (a line's second address): it is asked each round.
        while (running.count() < jobs && !m_cancel.load()) {
            std::optional<Fetch> fetch = next();
            if (!fetch)
                break;
            running.start(*fetch);
        }
        if (running.count() == 0)
            return;
        const std::size_t before = running.count();
        const std::chrono::milliseconds wait = running.step();
        // A fetch that ended makes room for the next at once; otherwise wait for the
        // network, a limit, or a cancel (curl_multi_wakeup ends the poll).
        if (running.count() == before && !m_cancel.load())
            curl_multi_poll(m_curl->multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    running.endAll();
}

DownloadOutcome UrlDownloader::downloadUrlToFile(std::string_view address, int folderFd, const std::string& fileName)
{
    if (m_cancel.load())
        return Cancelled();
    std::optional<Fetch> fetch = Fetch{0, std::string(address), folderFd, fileName};
    DownloadOutcome outcome = Cancelled();
    fetchAll([&fetch] { return std::exchange(fetch, std::nullopt); },
             [&outcome](std::size_t, DownloadOutcome end) { outcome = std::move(end); });
    return outcome;
}

} // namespace pixtrawl
