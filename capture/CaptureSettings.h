#pragma once

#include <chrono>

namespace pixtrawl {

// The limits of one item-page capture. Tests shorten them; the program and the
// command line use the defaults, the command line with its own page limit.
struct CaptureSettings {
    // How long the item page may take to load; a page still loading then is stopped
    // and captured as it stands.
    std::chrono::milliseconds pageLimit{std::chrono::seconds(60)};
    // How long a loaded page's description area may take to fill with pictures; one
    // that holds none by then is a failure. Zero: the page is taken as it is at its
    // load, without a wait.
    std::chrono::milliseconds descriptionLimit{std::chrono::seconds(15)};
    // How often the page is read again while the description fills.
    std::chrono::milliseconds descriptionPoll{std::chrono::milliseconds(200)};
    // How long one read of the page may take; a page that has not answered by then
    // hangs, and the pane replaces it.
    std::chrono::milliseconds answerLimit{std::chrono::seconds(30)};
    // How long a description behind its own address may take to arrive.
    std::chrono::milliseconds descriptionFetchLimit{std::chrono::seconds(15)};
    // How long the window waits for the person to log in or pass the slider check on a
    // page that stands in the way, and how often it looks whether the page has gone.
    std::chrono::milliseconds wallLimit{std::chrono::minutes(5)};
    std::chrono::milliseconds wallPoll{std::chrono::milliseconds(500)};
    // The least time from one page's load to the next one's in a run of several
    // addresses: fast runs bring the marketplaces' slider check sooner.
    std::chrono::milliseconds pagePause{std::chrono::seconds(3)};
    // How many items of a queue one page of the pane reads before a fresh page, on the
    // same profile, takes its place: the page's renderer grows with every item it has
    // shown, and its memory returns only when it ends; a fresh renderer costs about half
    // a second to start. Zero: the page is never renewed.
    int itemsPerPage = 10;
};

} // namespace pixtrawl
