#include "WindowTest.h"

#include "CodeAreaEdit.h"
#include "ImageListModel.h"
#include "ImageListView.h"
#include "SourceListEdit.h"
#include "StatusPanels.h"

#include <QAbstractButton>

namespace pixtrawl::test {

WindowEnvironment WindowTest::TestEnvironment()
{
    return {QStringLiteral("yyyy/M/d"), QDate(2026, 9, 21), QStringLiteral("/srv/pictures")};
}

void WindowTest::SetUp()
{
    // Every box answers itself, so no test waits on a modal box.
    m_boxes.SetStandingAnswer(QMessageBox::Ok);
}

void WindowTest::CreatePane() { m_pane = new RecordingPane; }

void WindowTest::TearDown() { m_window.reset(); }

void WindowTest::Create(WindowEnvironment environment)
{
    if (!m_pane)
        CreatePane();
    m_window = std::make_unique<Tfrmpixtrawl>(m_pane, m_boxes, std::move(environment));
}

void WindowTest::CreateOn(BrowserPane* pane)
{
    m_window = std::make_unique<Tfrmpixtrawl>(pane, m_boxes, TestEnvironment());
}

void WindowTest::Start() { m_window->show(); }

std::string WindowTest::CodeArea() const { return Find<CodeAreaEdit>("redt1")->Bytes(); }

void WindowTest::SetCodeArea(std::string_view bytes) { Find<CodeAreaEdit>("redt1")->SetBytes(bytes); }

std::string WindowTest::SourceList() const { return Find<SourceListEdit>("mmo1")->WholeText(); }

void WindowTest::SetSourceList(std::string_view bytes) { Find<SourceListEdit>("mmo1")->SetWholeText(std::string(bytes)); }

std::vector<std::string> WindowTest::ImageEntries() const
{
    const auto* model = dynamic_cast<const ImageListModel*>(Find<ImageListView>("lst1")->model());
    std::vector<std::string> entries;
    for (std::ptrdiff_t i = 0; model && i < model->EntryCount(); ++i)
        entries.push_back(model->EntryAt(i));
    return entries;
}

std::string WindowTest::HostFilter() const { return Panel(3).toStdString(); }

QString WindowTest::Panel(int panel) const { return Find<StatusPanels>("stat1")->PanelText(panel); }

void WindowTest::Click(const char* buttonName) { Find<QAbstractButton>(buttonName)->click(); }

} // namespace pixtrawl::test
