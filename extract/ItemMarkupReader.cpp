/*
 * Walks an item page's markup once, tag by tag and text run by text run, and hands what it finds
 * to an ItemContentsBuilder. For each opening tag, the attributes are gathered and regionsOpenedBy
 * decides which page regions the element opens. Elements that take an end tag are pushed on a
 * bounded stack with those region bits, and m_open counts the open elements holding each region.
 * readElement and onText act on the current regions, and end tags pop the stack through leave.
 * finish closes whatever is still open and offers the titles, the page's id and the description
 * address.
 */
#include "extract/ItemMarkupReader.h"

#include "extract/ByteSearch.h"
#include "extract/ItemAddress.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/ItemPageCut.h"
#include "extract/MarkupText.h"
#include "extract/PageAddress.h"

#include <algorithm>

namespace pixtrawl {
namespace {

// Open elements beyond this are not tracked, and an end tag is matched only this far
// down the stack: keeps hostile nesting linear.
constexpr std::size_t kDeepestTracked = 4096;
constexpr std::size_t kEndTagSearch = 64;
// Text gathered for a name or a title is cut here.
constexpr std::size_t kLongestText = 4096;

// In the order of ItemMarkupReader::Attribute.
constexpr std::array<std::string_view, 15> kAttributeNames{
    "id",  "class",      "data-value", "title", "style",    "data-ks-lazyload", "data-src",    "data-original",
    "src", "data-title", "rel",        "href",  "property", "content",          "data-tfs-url"};

constexpr std::array<std::string_view, 2> kDescriptionIds{DescriptionElementId, "imageTextInfo-container"};
// The classes the reader looks for, found in one pass over each class list.
enum ClassMark : std::uint32_t {
    SalePropClass = 1u << 0,
    // Two bits, one for each of the two description class names in kClassNames.
    DescriptionClass = (1u << 1) | (1u << 2),
    MainTitleClass = 1u << 3,
    DetailHeadClass = 1u << 4,
};
constexpr std::array<std::string_view, 5> kClassNames{"J_TSaleProp", "desc-root", "descV8-container", "tb-main-title",
                                                      "tb-detail-hd"};

// Adds only the room left below kLongestText, so once the text is full nothing more is added. For
// example, with text at 4090 bytes, a 20-byte run adds 6.
void AppendBounded(std::string& text, std::string_view more)
{
    text += more.substr(0, kLongestText - std::min(text.size(), kLongestText));
}

// A <title> without the marketplace's name behind its last dash ("…-淘宝网").
std::string_view WithoutMarketplaceTail(std::string_view title)
{
    // The last dash is taken so that dashes inside the item's name stay. For example,
    // "Red-XL-tmall" becomes "Red-XL".
    const std::size_t dash = title.rfind('-');
    if (dash == std::string_view::npos)
        return title;
    const std::string_view tail = title.substr(dash + 1);
    // Matching is by substring, so a tail that merely contains one of these names is cut as well.
    for (std::string_view marketplace : {"淘宝", "tmall", "Tmall", "天猫", "1688", "阿里巴巴"}) {
        if (tail.find(marketplace) != std::string_view::npos)
            return title.substr(0, dash);
    }
    return title;
}

} // namespace

void ItemMarkupReader::read(std::string_view markup)
{
    // finish runs after the walk so that options and title places still open at the end are
    // flushed. The id of any item link is offered last, behind the one finish takes from the
    // page's own address.
    WalkMarkup(
        markup, [this](const MarkupTag& tag) { onTag(tag); }, [this](std::string_view text) { onText(text); });
    finish();
    // Any item link names the item where the page names no address of its own.
    m_builder.offerItemId(DigitsBehind(markup, {"item.htm?id="}));
}

void ItemMarkupReader::readDescription(std::string_view markup)
{
    // Makes readElement send every img to the description pictures, whatever regions are open.
    m_allDescription = true;
    read(markup);
}

std::string ItemMarkupReader::attribute(Attribute name) const
{
    const std::optional<std::string_view>& value = m_attributes[name];
    if (!value)
        return {};
    // Decoding runs only when the value holds an '&'; otherwise the value is copied as it is.
    return value->find('&') == std::string_view::npos ? std::string(*value) : DecodeCharacterReferences(*value);
}

// Lazy-loading pages keep the real address in their own attribute and a placeholder in src.
std::string ItemMarkupReader::pictureAddress() const
{
    // Sources are tried in this order, and the first one whose resolved address is not empty wins.
    // For example, data-src="//x/a.jpg" with src="blank.gif" gives the data-src address.
    for (Attribute source : {KsLazyLoad, DataSrc, DataOriginal, Src}) {
        if (std::string resolved = ResolvedAddress(attribute(source)); !resolved.empty())
            return resolved;
    }
    return {};
}

// The address inside a style's "url(…)", quotes taken off.
std::string ItemMarkupReader::backgroundAddress() const
{
    const std::string style = attribute(Style);
    const std::size_t open = style.find("url(");
    if (open == std::string::npos)
        return {};
    // Skips the four bytes of "url(". Without a ')', the rest of the style is taken. For example,
    // url("//a/b.jpg") yields //a/b.jpg once the quotes are trimmed.
    const std::size_t start = open + 4;
    const std::size_t close = style.find(')', start);
    std::string_view inside = std::string_view(style).substr(start, close == std::string::npos ? close : close - start);
    while (!inside.empty() && (inside.front() == ' ' || inside.front() == '"' || inside.front() == '\''))
        inside.remove_prefix(1);
    while (!inside.empty() && (inside.back() == ' ' || inside.back() == '"' || inside.back() == '\''))
        inside.remove_suffix(1);
    return std::string(inside);
}

void ItemMarkupReader::onTag(const MarkupTag& tag)
{
    if (tag.closing) {
        close(tag);
        return;
    }
    static_assert(kAttributeNames.size() == AttributeCount);
    // Must come first, because regionsOpenedBy and readElement read this tag's attributes through
    // attribute() and carries().
    ReadAttributes(tag, kAttributeNames, m_attributes);
    const std::uint16_t regions = regionsOpenedBy(tag);
    // Void and self-closing elements never get an end tag, so pushing them would leave their
    // regions open. Past the depth limit, an element's regions are not counted, which keeps m_open
    // matched to the stack.
    if (!IsVoidElement(tag.name) && !tag.selfClosing && m_stack.size() < kDeepestTracked) {
        m_stack.push_back({std::string(tag.name), regions});
        // A count rather than a flag, so a region stays open until the last element that opened it
        // has closed.
        for (int region = 0; region < RegionCount; ++region)
            m_open[region] += (regions >> region) & 1;
    }
    readElement(tag);
}

std::uint16_t ItemMarkupReader::regionsOpenedBy(const MarkupTag& tag)
{
    std::uint16_t regions = 0;
    auto open = [&regions](Region region) { regions |= static_cast<std::uint16_t>(1u << region); };
    const std::string id = attribute(Id);
    const std::uint32_t classes = carries(Class) ? ClassListMarks(attribute(Class), kClassNames) : 0;
    if (m_itemLists && id == "J_UlThumb")
        open(MainList);
    if (m_itemLists && (classes & SalePropClass) != 0)
        open(SaleList);
    // Only one option is open at a time; an li inside an open option starts no other. The li's
    // title becomes the option's fallback name.
    if (inside(SaleList) && !m_option && tag.name == "li" && carries(DataValue)) {
        open(SaleOption);
        m_option = OpenOption{attribute(Title), {}, {}, {}};
    }
    if (inside(SaleOption) && tag.name == "span")
        open(OptionText);
    // Any v-detail-* custom element counts as a description host, as does an element with either
    // description id or class.
    const bool describes = std::find(kDescriptionIds.begin(), kDescriptionIds.end(), id) != kDescriptionIds.end() ||
                           (classes & DescriptionClass) != 0 || tag.name.starts_with("v-detail-");
    if (describes)
        open(Description);
    if (tag.name == "video")
        open(Video);
    // Each place counts once: the first of its elements with text.
    if (tag.name == "h3" && (classes & MainTitleClass) != 0 && m_titles[1].empty()) {
        open(TitleHeading);
        if (m_titles[0].empty())
            m_titles[0] = attribute(DataTitle);
    }
    if ((classes & DetailHeadClass) != 0)
        open(TitleBlock);
    if (inside(TitleBlock) && tag.name == "h1" && m_titles[2].empty())
        open(BlockHeading);
    if (tag.name == "title" && m_titles[3].empty())
        open(PageTitle);
    return regions;
}

void ItemMarkupReader::readElement(const MarkupTag& tag)
{
    if (tag.name == "img") {
        const std::string picture = pictureAddress();
        // Description comes before the thumbnail list, and an open option only takes its first
        // picture.
        if (inside(Description) || m_allDescription)
            m_builder.addDescriptionPicture(picture);
        else if (inside(MainList))
            m_builder.addMainPicture(picture);
        else if (m_option && m_option->picture.empty())
            m_option->picture = picture;
    }
    if (m_option) {
        // Runs on every tag inside an open option, the li itself included, since m_option is
        // already set by then. A style background counts only while the option has no picture.
        if (std::string background = backgroundAddress(); !background.empty() && m_option->picture.empty())
            m_option->picture = std::move(background);
        if (tag.name == "a" && m_option->anchorTitle.empty())
            m_option->anchorTitle = attribute(Title);
    }
    if (tag.name == "video" || (tag.name == "source" && inside(Video))) {
        m_builder.addVideo(attribute(Src));
    }
    // The first canonical link or og:url meta wins.
    if (m_pageAddress.empty()) {
        const bool canonical = tag.name == "link" && attribute(Rel) == "canonical";
        const bool ogAddress = tag.name == "meta" && attribute(Property) == "og:url";
        if (canonical || ogAddress)
            m_pageAddress = attribute(canonical ? Href : Content);
    }
    if (m_tfsAddress.empty() && carries(TfsAddress))
        m_tfsAddress = ResolvedAddress(attribute(TfsAddress));
}

void ItemMarkupReader::onText(std::string_view text)
{
    if (m_option && inside(OptionText))
        AppendBounded(m_option->text, text);
    if (inside(TitleHeading))
        AppendBounded(m_titles[1], text);
    if (inside(BlockHeading))
        AppendBounded(m_titles[2], text);
    if (inside(PageTitle))
        AppendBounded(m_titles[3], text);
}

void ItemMarkupReader::close(const MarkupTag& tag)
{
    // Only the top 64 entries are searched; an end tag with no match there is ignored. For
    // example, with the stack html body div span, </div> matches at depth 2 and pops span, then
    // div.
    const std::size_t searched = std::min(m_stack.size(), kEndTagSearch);
    for (std::size_t depth = 1; depth <= searched; ++depth) {
        if (m_stack[m_stack.size() - depth].name != tag.name)
            continue;
        // Elements left open inside it end with it, as in a browser.
        for (std::size_t i = 0; i < depth; ++i) {
            leave(m_stack.back());
            m_stack.pop_back();
        }
        return;
    }
}

void ItemMarkupReader::leave(const OpenElement& element)
{
    for (int region = 0; region < RegionCount; ++region)
        m_open[region] -= (element.regions >> region) & 1;
    // The option ends with the element that opened it. Its name is the span text, else the li's
    // title, else the first anchor's title.
    if ((element.regions >> SaleOption) & 1 && m_option) {
        const std::string text = CollapsedText(DecodeCharacterReferences(m_option->text));
        const std::string& name = !text.empty()                    ? text
                                  : !m_option->optionTitle.empty() ? m_option->optionTitle
                                                                   : m_option->anchorTitle;
        m_builder.addColourOption(name, m_option->picture);
        m_option.reset();
    }
}

void ItemMarkupReader::finish()
{
    // Elements never closed in the markup still end here, so an option open at the end is still
    // emitted.
    while (!m_stack.empty()) {
        leave(m_stack.back());
        m_stack.pop_back();
    }
    // Only the page title is collapsed and stripped of its tail. Place 0 came through attribute()
    // and is already decoded.
    m_titles[3] = WithoutMarketplaceTail(CollapsedText(DecodeCharacterReferences(m_titles[3])));
    for (std::size_t i = 1; i < 3; ++i)
        m_titles[i] = DecodeCharacterReferences(m_titles[i]);
    // Offered best first, so the builder keeps the earlier places ahead of the later ones.
    for (const std::string& title : m_titles)
        m_builder.offerTitle(title);
    m_builder.offerItemId(ItemIdOfAddress(m_pageAddress));
    m_builder.offerDescriptionAddress(m_tfsAddress);
}

} // namespace pixtrawl
