#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pixtrawl::cli {

// Gathers output in pieces of about a megabyte before writing them, so a long result
// is never held whole and small lines do not cost a write each.
class OutputBuffer final {
public:
    explicit OutputBuffer(std::ostream& out) : m_out(out) { m_buffer.reserve(Capacity); }

    void append(std::string_view bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= Capacity)
            write();
    }
    void append(char byte)
    {
        m_buffer.push_back(byte);
        if (m_buffer.size() >= Capacity)
            write();
    }
    // Writes what is left and flushes; a failed write throws.
    void finish()
    {
        write();
        m_out.flush();
        if (!m_out)
            throw std::runtime_error("写入标准输出失败");
    }

private:
    static constexpr std::size_t Capacity = 1 << 20;

    void write()
    {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

    std::ostream& m_out;
    std::string m_buffer;
};

} // namespace pixtrawl::cli
