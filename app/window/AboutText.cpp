/*
 * Builds the about box's title and its body: the program's name, version and licence, then each
 * library with the version in use at run time. Libraries named through addLibrary are kept in one
 * static list and appear after Qt and before libcurl in every later listing, so they must be added
 * before the box is built.
 */
#include "window/AboutText.h"

#include "widgets/QtText.h"
#include "extract/ProgramInfo.h"

#include <QtGlobal>

#include <curl/curl.h>
#include <gnu/libc-version.h>

namespace pixtrawl {
namespace {

QStringList& Added()
{
    // A function-local static is made on first use, whatever the start-up order, and lives until
    // the program ends.
    static QStringList libraries;
    return libraries;
}

} // namespace

QString AboutText::title() { return QStringLiteral("关于 ") + FromUtf8(ProgramName); }

QString AboutText::body()
{
    QStringList lines;
    // The empty QString entries become blank lines once the list is joined with '\n'.
    lines << FromUtf8(ProgramName) + u' ' + FromUtf8(ProgramVersion)
          << QStringLiteral("淘宝、天猫图片采集工具：提取图片地址，预览并批量下载图片。") << QString()
          << QStringLiteral("许可证：") + FromUtf8(ProgramLicense) << QString() << QStringLiteral("使用的程序库：");
    for (const QString& library : libraries())
        lines << QStringLiteral("  ") + library;
    return lines.join(u'\n');
}

QStringList AboutText::libraries()
{
    // The versions in use at run time, which may be newer than those built against.
    QStringList libraries{QStringLiteral("Qt ") + QString::fromLatin1(qVersion())};
    libraries << Added();
    libraries << QStringLiteral("libcurl ") + QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version)
              << QStringLiteral("glibc ") + QString::fromLatin1(gnu_get_libc_version()) + QStringLiteral("（iconv）");
    return libraries;
}

void AboutText::addLibrary(const QString& nameAndVersion)
{
    // A name that is already listed is dropped, so adding the same library twice lists it once.
    if (!Added().contains(nameAndVersion))
        Added() << nameAndVersion;
}

} // namespace pixtrawl
