/*
 * Reads a run length, a byte and a place from the fuzz input once, then inserts that run into each
 * text passed to apply.
 */
#include "Stretch.h"

namespace pixtrawl::fuzz {

Stretch::Stretch(FuzzedDataProvider& data)
{
    if (!data.ConsumeBool())
        return;
    m_length = data.ConsumeIntegralInRange<std::size_t>(4000, 6000);
    m_byte = data.ConsumeIntegral<char>();
    m_place = data.ConsumeIntegral<std::uint16_t>();
}

std::string Stretch::apply(std::string text) const
{
    if (m_length != 0)
        text.insert(text.size() * m_place / 65536, m_length, m_byte);
    return text;
}

} // namespace pixtrawl::fuzz
