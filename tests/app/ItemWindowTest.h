#pragma once

#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include <QFile>
#include <QString>

#include <initializer_list>
#include <string>

namespace pixtrawl::test {

// A window started in the item-page mode, its pictures served from 127.0.0.1 and its
// downloads going below a folder of its own, which the folder picker answers with.
class ItemWindowTest : public WindowTest {
protected:
    void startInItemMode(WindowEnvironment environment, std::initializer_list<const char*> pictures)
    {
        m_desktop.recordOpenedFolders();
        create(std::move(environment));
        start();
        click("itemPageModeButton");
        for (const char* path : pictures)
            m_server.serve(path, pixtrawl::testing::CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
        m_desktop.setNextFolder(QFile::decodeName(m_base.path().c_str()));
    }

    QString url(const std::string& path) const { return QString::fromStdString(m_server.url(path)); }

    pixtrawl::testing::TestHttpServer m_server;
    pixtrawl::testing::TempFolder m_base;
};

} // namespace pixtrawl::test
