#pragma once
// The picture loader route: reads the picture's header, decodes it (smaller
// when it will be drawn smaller) and hands it to the display surface. The
// files the run shows next are decoded ahead on worker threads, nearest
// first; such a picture is taken when its turn comes if it is still the
// same, unchanged file. While the run uses picture plug-ins, a decode ahead
// offers the file to them first, as the display routes do (see
// pluginRoute()), so plug-in pictures are decoded ahead too, several at
// once, each worker with a plug-in host of its own.
#include "core/display_dispatch.h"
#include "ui/picture/picture_decoder.h"

#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QEventLoop;
class QObject;

namespace soramine::core {
class CallHold;
class Engine;
} // namespace soramine::core

namespace soramine::ui {

// Where the route puts a decoded picture (the viewer's picture surface).
class PictureSink {
public:
    virtual ~PictureSink() = default;
    // False when the picture cannot be taken (the route then fails the file).
    virtual bool loadPic(DecodedPicture picture) = 0;
};

// The plug-ins' part of a decode.
struct PluginStage {
    // Whether the run offers files to plug-ins (on the user-interface thread).
    std::function<bool()> enabled;
    // The plug-in list as it is now (on the user-interface thread).
    std::function<QStringList()> list;
    // Decodes the file with the first plug-in of the list that takes it, on
    // the plug-in host of `slot` (on a worker thread); a null image when none
    // takes it or the decode fails.
    std::function<QImage(const QStringList &list, const QString &path, int slot)> decode;
    // Whether a plug-in of the list takes the file, asked while plug-ins are
    // off, on the plug-in host of `slot` (on a worker thread, while the
    // user-interface thread waits in the event loop): the note at the run's
    // end tells what switching them on would show.
    std::function<bool(const QStringList &list, const QString &path, int slot)> wouldTake;
    // Kept while a step waits for a plug-in: what would start another step.
    core::CallHold *hold = nullptr;
    // What the windows show once such a wait has lasted kPluginWaitDelayMs, and after it.
    std::function<void()> waitBegins;
    std::function<void()> waitEnds;
};

class PictureRoute : public core::DisplayRoute {
public:
    explicit PictureRoute(PictureSink *surface);
    ~PictureRoute() override;

    core::RouteResult accept(const QString &path) override;
    // The picture decoded ahead for this file, if it is still the same,
    // unchanged file and serves the size it is drawn at; taken out of the
    // files held ahead either way.
    std::optional<DecodedPicture> takeDecodedAhead(const QString &path);

    // Tells how large a picture of a natural size will be drawn; an invalid
    // size means at its natural size (a full decode).
    void setDrawSizePlanner(std::function<QSize(QSize)> planner) { m_planner = std::move(planner); }

    // The plug-ins' part of every decode from now on (none: no plug-ins).
    void setPluginStage(PluginStage stage);
    // The display route of the plug-ins, first in the chain: shows the
    // picture a plug-in decoded for the file, ahead or, when none is ready,
    // now on a worker; after kPluginBlockMs the program goes on taking input (the hold
    // keeps what would start another step) and the last picture stays on
    // display. It declines when no plug-in took the file; a picture the
    // loader decoded ahead for it then waits for the loader route.
    core::DisplayRoute *pluginRoute();
    // How many steps had to wait for a plug-in's picture (it was not decoded ahead in time).
    int pluginWaits() const { return m_pluginWaits; }
    // How long a step waits for a plug-in before the windows show it.
    static constexpr int kPluginWaitDelayMs = 300;
    // How long a step waits for a decode on its worker before it runs the
    // program's events meanwhile (input then waits at most this long).
    static constexpr int kPluginBlockMs = 50;

    // Decodes ahead the files of `upcoming` (the run's next files, nearest
    // first). Pictures of files no longer among them are dropped; a decode
    // still running for one is left to finish and its picture thrown away.
    // At most aheadParallel() decodes run at once, and the pictures held
    // ahead (decoded, or being decoded at their estimated size) stay within
    // aheadBudget() bytes; the nearest file is always allowed one.
    void decodeAhead(const QStringList &upcoming);
    // Decodes ahead what the engine shows next, as many files as filesAheadFor
    // finds the next steps need (from the interval, fast mode, the decode
    // time last measured, the decodes at once and the last picture's size
    // against aheadBudget()); nothing is kept once the run stops.
    void prefetchNext(const core::Engine &engine);
    // The number of files the last prefetchNext asked for.
    int filesAhead() const { return m_filesAhead; }

    // Waits until every decode ahead has finished (and lets go of the
    // pictures no longer wanted).
    void waitForPrefetch();
    // The files held or being decoded ahead, nearest first.
    QStringList aheadPaths() const;
    // The nearest of them, if any.
    QString prefetchPath() const { return aheadPaths().value(0); }
    // What the pictures held ahead take (decodes still running counted at
    // their estimated size).
    qint64 aheadBytes() const;
    // How many pictures were taken from a decode ahead.
    int prefetchHits() const { return m_hits; }

    int aheadParallel() const { return m_parallel; }
    qint64 aheadBudget() const { return m_budget; }
    void setAheadLimits(int parallel, qint64 budget);

    // Decodes at once: also below QThread::idealThreadCount(). Six keep up
    // with 20 files a second even at 250 ms a decode; more would only slow
    // the nearest ones on a busy machine.
    static constexpr int kMaxParallel = 6;
    // The most the pictures held ahead may take, however many the steps need.
    static constexpr qint64 kAheadBudget = qint64(256) * 1024 * 1024;

private:
    class PluginPart;
    QSize plan(QSize natural) const { return m_planner ? m_planner(natural) : QSize(); }
    bool usesPlugins() const { return m_plugins.decode && m_plugins.enabled && m_plugins.enabled(); }
    core::RouteResult showFromPlugin(const QString &path, const std::function<void()> &resetViewer);
    // Starts the decode of one file; false when the budget has no room for it.
    // (inserted into the files ahead at `at`; `now`: before any other waiting).
    bool startDecode(const QString &path, bool plugins, bool now, std::size_t at);
    // Runs the program's events, the hold kept, until `ready` answers true
    // (a worker tells the wait loop when it has finished).
    void waitForPlugin(const std::function<bool()> &ready);
    // Whether a plug-in would take the file, asked on a worker.
    bool askWouldTake(const QString &path);
    // Starts decodes for the wanted files, nearest first, within the limits.
    void topUp();
    int running() const;
    void noteDecode(qint64 ms, qint64 bytes);

    struct Ahead {
        QString path;
        std::shared_future<DecodedPicture> result; // not valid: not a picture to decode
        qint64 bytes = 0;                          // estimated while running, then what the picture takes
        bool measured = false;                     // bytes are the decoded picture's own
        bool plugins = false;                      // offered to the plug-ins first
        // Set when a step waits for the decode: it then scales as fast as it can.
        std::shared_ptr<std::atomic<bool>> waitedFor = std::make_shared<std::atomic<bool>>(false);
    };
    PictureSink *m_surface;
    std::function<QSize(QSize)> m_planner;
    QStringList m_wanted;
    std::vector<Ahead> m_ahead;
    std::vector<Ahead> m_dropped; // still decoding, for files no longer wanted
    int m_parallel;
    qint64 m_budget = kAheadBudget;
    int m_hits = 0;
    int m_pluginWaits = 0;
    // What the plan of the files ahead goes by.
    int m_filesAhead = 1;
    qint64 m_decodeMs = 0;     // the decodes ahead just measured, smoothed
    qint64 m_pictureBytes = 0; // what the last picture decoded ahead takes
    // Moving pictures are played: their first frames are decoded ahead as the animation route decodes them.
    bool m_animationsPlay = false;
    PluginStage m_plugins;
    std::unique_ptr<PluginPart> m_pluginPart;
    QEventLoop *m_waitLoop = nullptr; // a step waits for a plug-in's picture
    QThreadPool m_pool;
    // Finished decodes tell the route on its own thread through this object.
    std::unique_ptr<QObject> m_context;
};

} // namespace soramine::ui
