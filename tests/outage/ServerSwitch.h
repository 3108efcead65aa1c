#pragma once
// Stops the throwaway server the tests use (tests/pgserver.sh down: every connection ends) and
// starts it again (up), as a server that went away during work and came back. The folder of the
// server comes from TEV_TEST_SERVER_DIR (test.sh sets it).

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace tevtest {

class ServerSwitch {
public:
    static bool Known() { return !qEnvironmentVariableIsEmpty("TEV_TEST_SERVER_DIR"); }
    ~ServerSwitch() { UpIfDown(); }
    void Down() { Run("down"); }
    void Up() { Run("up"); }
    // Before a fixture cleans up on the server.
    void UpIfDown() {
        if (m_down) Run("up");
    }

private:
    void Run(const char* what) {
        QProcess run;
        run.start(QStringLiteral(TEV_SOURCE_DIR "/tests/pgserver.sh"),
                  {QString::fromLatin1(what), qEnvironmentVariable("TEV_TEST_SERVER_DIR")});
        ASSERT_TRUE(run.waitForFinished(20000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        m_down = qstrcmp(what, "down") == 0;
    }

    bool m_down = false;
};

} // namespace tevtest
