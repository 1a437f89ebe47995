#pragma once

#include <QObject>

#include <memory>
#include <string>

namespace pixtrawl {

class CodePage;
class CommandGuard;
class ParseController;
class ParseTarget;

// The parse proper: once the parse's course has the code area ready, its text goes
// through the parse's steps into both lists, and the end message comes where it is due.
class CodeAreaParse final : public QObject {
    Q_OBJECT
public:
    // hostFilter is the mode's, read at each parse; every argument must outlive this.
    CodeAreaParse(ParseController& course, std::unique_ptr<ParseTarget> target, CommandGuard& guard,
                  const std::string& hostFilter, const CodePage& codePage, QObject* parent = nullptr);
    ~CodeAreaParse() override;

    void run();

private:
    ParseController& m_course;
    std::unique_ptr<ParseTarget> m_target;
    CommandGuard& m_guard;
    const std::string& m_hostFilter;
    const CodePage& m_codePage;
};

} // namespace pixtrawl
