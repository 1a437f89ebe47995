#pragma once

#include <cstdint>

namespace pixtrawl {

// The document a browser pane showed when it was asked for it. The page number
// tells documents apart, so a handle kept across a load can be refused.
class DocumentHandle final {
public:
    explicit DocumentHandle(std::uint64_t page) : m_page(page) {}

    std::uint64_t Page() const { return m_page; }
    bool operator==(const DocumentHandle&) const = default;

private:
    std::uint64_t m_page;
};

} // namespace pixtrawl
