#pragma once

#include "extract/MarkupWalk.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

class ItemContentsBuilder;

// Reads an item page's markup structures in one walk: the thumbnail list (#J_UlThumb),
// the sale option lists (.J_TSaleProp), the description containers (#J_DivItemDesc,
// .desc-root, #imageTextInfo-container, .descV8-container, v-detail-* hosts with their
// shadow content), <video> elements, the title's places and the page's own address.
class ItemMarkupReader final {
public:
    // Without itemLists the thumbnail and sale option lists are passed over: they belong
    // to the classic Taobao and Tmall pages only.
    explicit ItemMarkupReader(ItemContentsBuilder& builder, bool itemLists = true)
        : m_builder(builder), m_itemLists(itemLists)
    {
    }

    // Reads markup; what it finds goes to the builder, titles and ids behind those
    // the builder already holds.
    void read(std::string_view markup);
    // Every picture in markup counts as a description picture (a description address's answer).
    void readDescription(std::string_view markup);

private:
    // The parts of the page an element can open; an element may open several.
    enum Region : std::uint8_t {
        MainList,
        SaleList,
        SaleOption,
        OptionText,
        Description,
        Video,
        TitleHeading,
        TitleBlock,
        BlockHeading,
        PageTitle,
        RegionCount
    };
    // The attributes the reader looks at, gathered once per tag.
    enum Attribute : std::uint8_t {
        Id,
        Class,
        DataValue,
        Title,
        Style,
        KsLazyLoad,
        DataSrc,
        DataOriginal,
        Src,
        DataTitle,
        Rel,
        Href,
        Property,
        Content,
        TfsAddress,
        AttributeCount
    };
    struct OpenElement {
        std::string name;
        std::uint16_t regions = 0; // the regions this element opened, one bit each
    };
    struct OpenOption {
        std::string optionTitle;
        std::string anchorTitle;
        std::string text;
        std::string picture;
    };

    // The attribute's value, references decoded; "" when the tag does not carry it.
    std::string attribute(Attribute name) const;
    bool carries(Attribute name) const { return m_attributes[name].has_value(); }
    std::string pictureAddress() const;
    std::string backgroundAddress() const;

    void onTag(const MarkupTag& tag);
    void onText(std::string_view text);
    std::uint16_t regionsOpenedBy(const MarkupTag& tag);
    void readElement(const MarkupTag& tag);
    void close(const MarkupTag& tag);
    void leave(const OpenElement& element);
    bool inside(Region region) const { return m_open[region] > 0; }
    void finish();

    ItemContentsBuilder& m_builder;
    bool m_itemLists;
    bool m_allDescription = false;
    std::vector<OpenElement> m_stack;
    std::array<int, RegionCount> m_open{};
    std::array<std::optional<std::string_view>, AttributeCount> m_attributes;
    std::optional<OpenOption> m_option;
    // The title's places, best first: the heading's data-title, its text, the detail
    // block's h1, the document's <title>.
    std::array<std::string, 4> m_titles;
    std::string m_pageAddress;
    std::string m_tfsAddress;
};

} // namespace pixtrawl
