#pragma once

#include "TestHttpServer.h"
#include "capture/WebEnginePane.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <unistd.h>

namespace pixtrawl::test {

// A shown WebEngine pane and a server on 127.0.0.1 for its pages.
class EnginePaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root; the tests run as root on CI.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    void SetUp() override
    {
        m_pane.resize(400, 300);
        m_pane.show();
    }

    pixtrawl::testing::TestHttpServer m_server;
    WebEnginePane m_pane;
};

} // namespace pixtrawl::test
