#include "flows/CodeAreaParse.h"

#include "flows/ParseController.h"
#include "flows/ParseTarget.h"
#include "window/CommandGuard.h"
#include "capture/CaptureTexts.h"
#include "download/ItemPackage.h"
#include "extract/BuildSettings.h"
#include "extract/ParsePipeline.h"
#include "extract/ParsedLists.h"
#include "extract/PictureList.h"
#include "extract/SourceSteps.h"

namespace pixtrawl {

CodeAreaParse::CodeAreaParse(ParseController& course, std::unique_ptr<ParseTarget> target, CommandGuard& guard,
                             const std::string& hostFilter, const CodePage& codePage, QObject* parent)
    : QObject(parent),
      m_course(course),
      m_target(std::move(target)),
      m_guard(guard),
      m_hostFilter(hostFilter),
      m_codePage(codePage)
{
    connect(&course, &ParseController::codeAreaReady, this, [this] { m_guard.run([this] { run(); }); });
}

CodeAreaParse::~CodeAreaParse() = default;

void CodeAreaParse::run()
{
    const ParseSettings settings{m_hostFilter, std::string(PictureHost)};
    bool endMessage = false;
    // The picture list is emptied only now, right before it is filled from the new
    // source list: a parse that ends early leaves both lists as they were, so they
    // always agree after a parse.
    PictureList& pictures = m_target->pictureList();
    pictures.clearEntries();
    // The command replaces the whole source list, so it starts from an empty list
    // instead of reading the old one.
    m_target->readCodeArea([&](std::string_view code) {
        m_target->replaceSourceList([&](LineList& source) {
            ParsedLists lists(source, pictures);
            RunSourceSteps(code, settings, m_codePage, lists);
            endMessage = EndMessageDue(code);
        });
    });
    // An item read without its description is said so, though the code area may hold
    // an empty description element, and so is why a description it names could not be
    // had; a retry helps only a page that gave nothing at all.
    const std::optional<ItemContents>& item = m_course.item();
    if (item && PackageFileCount(*item) > 0 && item->descriptionPictures.empty() && pictures.entries().empty()) {
        const QString& why = m_course.itemNote();
        m_target->notice(why.isEmpty() ? std::string(ItemWithoutDescriptionUtf8)
                                       : why.toStdString() + "；" + std::string(SaveTheRestWholeUtf8));
    } else if (endMessage)
        m_target->notice(ParseEndMessageUtf8);
}

} // namespace pixtrawl
