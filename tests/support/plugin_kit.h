#pragma once
// The plug-in kit for a suite of tests: loaded once (its host stays up from
// test to test, as in the program), with a manager over a plug-in list of the
// test's own, a temporary folder for the files and the last picture shown.
// For test programs built with the plug-in test definitions
// (SORAMINE_TEST_KIT, SORAMINE_TEST_SPI_DIR, SORAMINE_SHIPPED_SPI_DIR).
#include "platform/prompt.h"
#include "support/deadline.h"
#include "plugins/manager/kit.h"
#include "plugins/manager/susie.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>

namespace soramine::testing {

inline QString spiIn(const char *folder, const char *name)
{
    return QFile::decodeName(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".spi");
}
// A plug-in built for the tests (tests/plugins/test_spi.cpp, one per kind).
inline QString spi(const char *name) { return spiIn(SORAMINE_TEST_SPI_DIR, name); }
// A plug-in the program ships.
inline QString shipped(const char *name) { return spiIn(SORAMINE_SHIPPED_SPI_DIR, name); }

class KitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadKit(); }
    // timeoutMs: how long the host may take over one call (0: the kit's own).
    static void loadKit(int timeoutMs = 0)
    {
        s_kit = plugins::Kit::load(SORAMINE_TEST_KIT).release();
        s_timeoutMs = timeoutMs;
        ASSERT_NE(s_kit, nullptr);
        if (timeoutMs > 0)
            s_kit->functions().setTimeout(timeoutMs);
    }
    static void TearDownTestSuite()
    {
        delete s_kit;
        s_kit = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_kit, nullptr);
        ASSERT_TRUE(dir.isValid());
        susie.setPictureSink([this](const QString &path, QImage image) {
            shownPath = path;
            shown = std::move(image);
            return true;
        });
    }
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Each broken plug-in, alone in the list, fails `picture` within the
    // host's timeout and shows nothing; the plug-in `spi("good")`, listed
    // next, shows it at `size` (the host is started again when it had to go).
    void expectEachCostsOnlyThatFile(QString (*spi)(const char *), std::initializer_list<const char *> broken,
                                     const QString &picture, QSize size)
    {
        for (const char *name : broken) {
            list = {spi(name)};
            shown = QImage();
            const auto start = std::chrono::steady_clock::now();
            {
                // A time-out that never fires fails here, not after minutes.
                const Deadline deadline(std::chrono::milliseconds(2 * s_timeoutMs + 10000),
                                        std::string("LoadPicture with the plug-in ") + name);
                EXPECT_FALSE(susie.LoadPicture(picture)) << name;
            }
            EXPECT_TRUE(shown.isNull()) << name;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(s_timeoutMs + 3000)) << name;
            list = {spi("good")};
            EXPECT_TRUE(susie.LoadPicture(picture)) << "after " << name;
            EXPECT_EQ(shown.size(), size) << "after " << name;
        }
    }

    static inline plugins::Kit *s_kit = nullptr;
    static inline int s_timeoutMs = 0;
    QTemporaryDir dir;
    QStringList list;
    platform::ScriptedPrompt prompt;
    plugins::Susie susie{*s_kit, list, prompt};
    QImage shown;
    QString shownPath;
};

} // namespace soramine::testing
