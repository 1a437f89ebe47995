#pragma once

#include <utility>

namespace pixtrawl {

// The let-through rule of a pass that deletes lines while it walks over them: the
// line that moves up into a deleted line's place is not examined by the same pass.
class DeletingWalk final {
public:
    // Whether the pass examines the line it comes to next.
    bool examines() { return !std::exchange(m_letThrough, false); }
    void deleted() { m_letThrough = true; }

private:
    bool m_letThrough = false;
};

} // namespace pixtrawl
