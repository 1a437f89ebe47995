#include "PackageFolders.h"

#include "PartFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace pixtrawl {
namespace {

// The folder of the name in the open parent, made when missing; never a link.
FileDescriptor OpenFolderIn(int parentFd, const std::string& name, std::string& reason)
{
    if (::mkdirat(parentFd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        reason = name + "：" + std::strerror(errno);
        return FileDescriptor();
    }
    FileDescriptor folder(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        reason = name + "：" + std::strerror(errno);
    return folder;
}

std::optional<std::string> WriteFile(int folderFd, const std::string& name, std::string_view text)
{
    PartFile file(folderFd, name);
    if (file.openError())
        return file.openError();
    if (!file.write(text))
        return file.writeError();
    return file.commit();
}

} // namespace

std::optional<std::string> PackageFolders::make(int runFolderFd, std::vector<PackageItem> items)
{
    UniqueNames folderNames;
    m_items.clear();
    m_items.reserve(items.size());
    for (PackageItem& item : items) {
        Item made;
        made.plan = PlanPackage(item.contents);
        made.folderName = folderNames.take(item.folderName.empty() ? made.plan.folderName : item.folderName, {});
        made.item = std::move(item);
        std::string reason;
        made.folder = OpenFolderIn(runFolderFd, made.folderName, reason);
        if (!made.folder.valid())
            return reason;
        for (const PackageFile& file : made.plan.files) {
            if (made.groups.contains(file.group))
                continue;
            FileDescriptor group = OpenFolderIn(made.folder.get(), std::string(file.group), reason);
            if (!group.valid())
                return made.folderName + "/" + reason;
            made.groups.emplace(file.group, std::move(group));
        }
        m_items.push_back(std::move(made));
    }
    return std::nullopt;
}

std::vector<BatchLine> PackageFolders::lines() const
{
    std::vector<BatchLine> lines;
    for (const Item& item : m_items) {
        for (const PackageFile& file : item.plan.files) {
            const auto number = static_cast<std::ptrdiff_t>(lines.size());
            const std::string label = item.folderName + "/" + std::string(file.group) + "/" + file.fileName;
            lines.push_back({number, file.address, false, false,
                             BatchTarget{item.groups.at(file.group).get(), file.fileName, file.kind, label}});
        }
    }
    return lines;
}

std::size_t PackageFolders::fileCount() const
{
    std::size_t count = 0;
    for (const Item& item : m_items)
        count += item.plan.files.size();
    return count;
}

std::optional<std::string> PackageFolders::writeSummaries(const std::vector<FailedLine>& failures,
                                                          std::string_view date) const
{
    std::size_t first = 0;
    for (const Item& item : m_items) {
        const std::size_t end = first + item.plan.files.size();
        std::vector<PackageFailure> own;
        for (const FailedLine& failure : failures) {
            const auto number = static_cast<std::size_t>(failure.lineNumber);
            if (number < first || number >= end)
                continue;
            const PackageFile& file = item.plan.files[number - first];
            own.push_back({std::string(file.group) + "/" + file.fileName, file.address, failure.reason});
        }
        if (const auto error = WriteFile(item.folder.get(), std::string(PackageInfoName),
                                         PackageInfoText(item.item, item.plan, date, own)))
            return item.folderName + "/" + std::string(PackageInfoName) + "：" + *error;
        first = end;
    }
    return std::nullopt;
}

std::string SummaryDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

} // namespace pixtrawl
