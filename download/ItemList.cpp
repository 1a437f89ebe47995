/*
 * Builds the CSV list of a queue's items and writes it into the queue's folder. ItemListText
 * writes the header and then one line per row through AppendLine, which passes each field through
 * Field: WithoutControls first, then the formula guard, then quoting. WriteItemList writes that
 * text to a hidden part file and renames it over the list, so a reader sees either the old list or
 * the whole new one.
 */
#include "ItemList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace pixtrawl {
namespace {

// The UTF-8 byte order mark, written first so that spreadsheet programs read the file as UTF-8.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The field without control characters (C0, DEL and, in UTF-8, C1).
std::string WithoutControls(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Every C0 control and DEL turns into a single blank, so a CR or LF inside a field cannot
        // split a row.
        if (byte < 0x20 || byte == 0x7F) {
            clean += ' ';
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A C1 control is two bytes in UTF-8 (C2 followed by 80 to 9F); both become one blank
            // and the second byte is skipped. "a\xC2\x85b" gives "a b".
            clean += ' ';
            ++i;
        } else {
            clean += text[i];
        }
    }
    return clean;
}

std::string Field(std::string_view text)
{
    std::string field = WithoutControls(text);
    // The guard comes after cleaning and before the quoting test, so "-5" becomes "'-5" and " =x"
    // is only quoted, its first character being a blank.
    if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos)
        field.insert(0, 1, '\'');
    // A field is quoted for a comma, a quote or a blank at either end: `say "hi"` becomes `"say
    // ""hi"""`, and " a" becomes `" a"`.
    const bool quoted = field.find_first_of(",\"") != std::string::npos ||
                        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted)
        return field;
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string FailuresField(const std::vector<PackageFailure>& failures)
{
    std::string text;
    for (const PackageFailure& failure : failures) {
        // Failures are joined with a full-width semicolon, each written as path, full-width colon,
        // reason; an empty list gives an empty field.
        if (!text.empty())
            text += "；";
        text += failure.path + "：" + failure.reason;
    }
    return text;
}

void AppendLine(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += Field(fields[i]);
    }
    out += "\r\n";
}

} // namespace

std::string ItemListText(const std::vector<ItemListRow>& rows)
{
    std::string out(ByteOrderMark);
    // Eleven header fields match each row's eleven: five texts, the four saved counts in the order
    // of saved, the failures and the time.
    AppendLine(out, {"标题", "宝贝ID", "地址", "文件夹", "状态", std::string(MainGroup), std::string(ColourGroup),
                     std::string(DescriptionGroup), std::string(VideoGroup), "失败的文件", "时间"});
    for (const ItemListRow& row : rows) {
        std::vector<std::string> fields{row.title, row.itemId, row.address, row.folder, row.state};
        for (const std::size_t count : row.saved)
            fields.push_back(std::to_string(count));
        fields.push_back(FailuresField(row.failures));
        fields.push_back(row.time);
        AppendLine(out, fields);
    }
    return out;
}

std::optional<std::string> WriteItemList(const std::string& folder, const std::vector<ItemListRow>& rows)
{
    const std::string path = folder + "/" + std::string(ItemListName);
    // The part file sits in the same folder, so the rename stays on one file system and replaces
    // the old list in one step.
    const std::string part = folder + "/." + std::string(ItemListName) + ".part";
    const std::string text = ItemListText(rows);
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size())) || !file.flush()) {
            // errno is read at once, before std::remove can change it. The result is the list's
            // path followed by that reason in full-width parentheses; nullopt means the list was
            // written.
            const int error = errno;
            std::remove(part.c_str());
            return path + "（" + std::strerror(error) + "）";
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(part.c_str());
        return path + "（" + std::strerror(error) + "）";
    }
    return std::nullopt;
}

} // namespace pixtrawl
