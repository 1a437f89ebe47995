#pragma once

#include <cstdint>

namespace pixtrawl {

// An element of a browser pane's document: the document's page number and the
// number the pane gave the element when it handed it out.
class ElementHandle final {
public:
    ElementHandle(std::uint64_t page, std::int64_t node) : m_page(page), m_node(node) {}

    std::uint64_t Page() const { return m_page; }
    std::int64_t Node() const { return m_node; }
    bool operator==(const ElementHandle&) const = default;

private:
    std::uint64_t m_page;
    std::int64_t m_node;
};

} // namespace pixtrawl
