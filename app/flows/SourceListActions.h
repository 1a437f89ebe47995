#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace pixtrawl {

class CodePage;
class CodeSide;
class CommandGuard;
class LineList;

// The source list's buttons, "纠错", "补http://", "去非图" and "确定修改", on the
// window's code side, each run through the window's guard; and the one way that the
// window's commands write the source list back.
class SourceListActions final : public QObject {
    Q_OBJECT
public:
    // hostFilter is the window's, read at each command; every argument must outlive this.
    SourceListActions(CodeSide& side, CommandGuard& guard, const std::string& hostFilter, const CodePage& codePage,
                      QObject* parent);

    // Lets the work change the source list's lines (as read once, or a fresh list)
    // and writes them back once if they changed, also when the work ends with an error.
    void editSourceList(LineList source, const std::function<void(LineList&)>& work);

    void correctErrors();
    void addHttpPrefix();
    void removeNonPictures();
    // Copies the source list into the picture list and shows that list.
    void confirmChanges();

private:
    CodeSide& m_side;
    CommandGuard& m_guard;
    const std::string& m_hostFilter;
    const CodePage& m_codePage;
};

} // namespace pixtrawl
