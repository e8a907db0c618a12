#pragma once
// One QApplication for a widget test program, made before the first test and
// ended after the last one, before the process ends (so nothing of Qt is torn
// down by the program's own static destructors). Include it in one source
// file of the test program.
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace soramine::fakes {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_arg0[5] = "test";
    char *m_argv[2] = {m_arg0, nullptr};
    std::unique_ptr<QApplication> m_app;
};

inline const auto *const g_applicationEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace soramine::fakes
