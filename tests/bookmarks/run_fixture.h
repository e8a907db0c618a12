#pragma once
// An engine over fake windows and a folder of real (empty) picture files,
// for the bookmark and jump tests.
#include "settings/settings_store.h"
#include "support/engine_rig.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace soramine::testing_support {

class RunFixture : public ::testing::Test, public fakes::EngineRig {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString file(int i) const { return dir.path() + QStringLiteral("/f%1.png").arg(i); }
    QString inDir(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    static void touch(const QString &path)
    {
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

    // A play list of the files f1 … fn, which exist.
    void makeList(int n)
    {
        for (int i = 1; i <= n; ++i) {
            touch(file(i));
            model.playList.add(file(i));
        }
    }

    QStringList paths() const
    {
        QStringList out;
        for (int i = 1; i <= model.playList.count(); ++i)
            out << model.playList.path(i);
        return out;
    }

    // Starts a run that shows position `page` first.
    void startAt(int page)
    {
        model.nextPage = page;
        engine->startShow();
        ASSERT_EQ(model.page, page);
    }

    QTemporaryDir dir;
    settings::MemorySettingsStore store;
};

} // namespace soramine::testing_support
