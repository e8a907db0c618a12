#pragma once
// One QApplication for a widget test program, made before the first test and
// ended after the last one, before the process ends (so nothing of Qt is torn
// down by the program's own static destructors). Include it in one source
// file of the test program.
//
// Qt's pooled threads (the raster painter's, a QThreadPool's) are detached:
// the application's end waits for each to finish its work, not for the thread
// itself to end, and a thread ends its Qt data only in its last step. Should
// the process leave first, QtCore's unloading removes the thread-data key that
// step needs, the thread ends without it, and the leak check finds its
// QThreadData (152 bytes "in libQt6Core", no stack) unreferenced; a loaded
// machine makes it likely. So the environment waits until those threads are
// gone before the program goes on to its exit.
#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace soramine::fakes {

// Whether a thread that Qt's thread pools name is still in this process.
inline bool pooledThreadsRemain()
{
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "Thread (pooled)")
            return true;
    }
    return false;
}

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone(); // its threads end now, not when they expire
        m_app.reset();                                // waits for the painter's threads' work
        // Then for the threads themselves; they end at once (a bound keeps a
        // thread some other code keeps busy from holding the program).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pooledThreadsRemain() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    int m_argc = 1;
    char m_arg0[5] = "test";
    char *m_argv[2] = {m_arg0, nullptr};
    std::unique_ptr<QApplication> m_app;
};

inline const auto *const g_applicationEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace soramine::fakes
