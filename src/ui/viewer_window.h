#pragma once
// The viewer window: the content area with the picture surface, the scroll
// bars and the status bar with its "Page" and "FileName" panels. It owns the
// slideshow tick and the cursor watch, and is what the engine shows files in.
#include "core/ports.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QScrollBar;
class QStatusBar;

namespace soramine::core {
class Engine;
}
namespace soramine::settings {
class OptionsModel;
}
namespace soramine::media {
class MediaPlayer;
class RealPlayer;
} // namespace soramine::media

namespace soramine::ui {

class PictureSurface;

class ViewerWindow : public QWidget, public core::ViewerPort {
    Q_OBJECT
public:
    ViewerWindow(core::Engine &engine, settings::OptionsModel &options, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Places the window from the stored geometry (twips).
    void load(double leftTwips, double topTwips, double widthTwips, double heightTwips);
    PictureSurface *surface() const { return m_surface; }
    QWidget *contentArea() const { return m_picView; }
    // The movie players in the content area, and what closes their movies.
    media::MediaPlayer *mpView() const { return m_mpView; }
    media::RealPlayer *raView() const { return m_raView; }
    void setMovies(core::MoviePort *movies) { m_movies = movies; }
    QString pagePanelText() const;
    QString fileNamePanelText() const;

    // ViewerPort
    void moveContentToOrigin() override;
    void applyTopmost() override;
    void measure() override;
    void hideScrollBars() override;
    void resetContent() override;
    QSize contentSize(core::DisplayKind kind) const override;
    void sizeAndPlace() override;
    void setCaption(const QString &caption) override;
    void setStatus(const QString &page, const QString &fileName) override;
    void showContent(core::DisplayKind kind) override;
    void setViewerVisible(bool visible) override;
    bool isViewerVisible() const override { return isVisible(); }
    void setTickTimerEnabled(bool enabled) override;
    bool isTickTimerEnabled() const override { return m_tick.isActive(); }
    void setCursorWatchEnabled(bool enabled) override;

    void applyBackgroundColour();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int statusBarHeight() const;
    void layOut();
    void cursorWatchTick();
    QWidget *contentWidget(core::DisplayKind kind) const;

    core::Engine &m_engine;
    settings::OptionsModel &m_options;
    QWidget *m_picView;
    PictureSurface *m_surface;
    media::MediaPlayer *m_mpView;
    media::RealPlayer *m_raView;
    core::MoviePort *m_movies = nullptr;
    QScrollBar *m_hsb;
    QScrollBar *m_vsb;
    QStatusBar *m_status;
    QLabel *m_page;
    QLabel *m_fileName;
    QTimer m_tick;
    QTimer m_cursorWatch;
};

} // namespace soramine::ui
