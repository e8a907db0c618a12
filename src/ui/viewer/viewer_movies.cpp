/*
 * Creates the two movie players as hidden children of the content area and wraps each in an
 * adapter, so that the viewer window can size, place and show them through the same interface as a
 * picture. The window holds plain pointers to the adapters, which this object owns: the
 * constructor registers them and the destructor withdraws them, so the window has to outlive it.
 * The Media Player's background also follows the colour option.
 */
#include "ui/viewer/viewer_movies.h"

#include "core/colour_text.h"
#include "media/media_player.h"
#include "media/real_player.h"
#include "settings/options_model.h"
#include "ui/viewer/viewer_window.h"

namespace soramine::ui {

namespace {

// A player as content of the viewer: its rectangle is the widget's geometry.
class PlayerContent : public ViewerContent {
public:
    // The adapter does not own the player, which belongs to its parent widget.
    explicit PlayerContent(QWidget *player) : m_player(player) {}
    QRect contentRect() const override { return m_player->geometry(); }
    void setContentRect(const QRect &rect) override { m_player->setGeometry(rect); }
    void setContentVisible(bool visible) override { m_player->setVisible(visible); }

protected:
    QWidget *m_player;
};

class MediaPlayerContent : public PlayerContent {
public:
    explicit MediaPlayerContent(media::MediaPlayer *player) : PlayerContent(player), m_mp(player) {}
    QSize naturalSize() const override { return {m_mp->imageSourceWidth(), m_mp->imageSourceHeight()}; }
    void setStretched(bool stretched) override
    {
        // Stretched: automatic size off and the picture fitted to the size.
        m_mp->setAutoSize(!stretched);
        m_mp->setDisplaySize(stretched ? media::MediaDisplaySize::FitToSize : media::MediaDisplaySize::Default);
    }
    // Only hiding resets the scaling; showing leaves it alone, so a stretch set before the player
    // appears is kept.
    void setContentVisible(bool visible) override
    {
        if (!visible) {
            // Reset for the next file: automatic size and the default size.
            m_mp->setAutoSize(true);
            m_mp->setDisplaySize(media::MediaDisplaySize::Default);
        }
        PlayerContent::setContentVisible(visible);
    }

private:
    media::MediaPlayer *m_mp;
};

class RealPlayerContent : public PlayerContent {
public:
    explicit RealPlayerContent(media::RealPlayer *player) : PlayerContent(player), m_ra(player) {}
    QSize naturalSize() const override { return {m_ra->clipWidth(), m_ra->clipHeight()}; }
    // The clip always fills its rectangle (keeping its aspect when asked).
    void setStretched(bool) override {}

private:
    media::RealPlayer *m_ra;
};

} // namespace

ViewerMovies::ViewerMovies(ViewerWindow &viewer, settings::OptionsModel &options) : m_viewer(viewer), m_options(options)
{
    QWidget *area = viewer.contentArea();
    m_mpView = new media::MediaPlayer(area);
    m_mpView->setObjectName(QStringLiteral("mpView"));
    m_mpView->setAutoStart(false);
    m_mpView->hide();
    // Parked far to the left of the area, where resetMovies() also puts the players between files.
    m_mpView->move(-10000, 0);
    m_raView = new media::RealPlayer(area);
    m_raView->setObjectName(QStringLiteral("raView"));
    m_raView->hide();
    m_raView->move(-10000, 0);
    m_mpContent = std::make_unique<MediaPlayerContent>(m_mpView);
    m_raContent = std::make_unique<RealPlayerContent>(m_raView);
    viewer.setMovieContent(core::DisplayKind::MediaPlayerMovie, m_mpContent.get());
    viewer.setMovieContent(core::DisplayKind::RealPlayerMovie, m_raContent.get());
    QObject::connect(&options, &settings::OptionsModel::valueChanged, m_mpView, [this](const QString &name) {
        if (name == opt::txtBackColor)
            applyBackgroundColour();
    });
    // The signal tells only of later changes, so the colour already stored is applied once here.
    applyBackgroundColour();
}

ViewerMovies::~ViewerMovies()
{
    // The adapters are destroyed after this body has run; until then the window's pointers must be
    // cleared. With null the window treats that kind as having no content.
    m_viewer.setMovieContent(core::DisplayKind::MediaPlayerMovie, nullptr);
    m_viewer.setMovieContent(core::DisplayKind::RealPlayerMovie, nullptr);
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. Without a usable
// colour the player keeps the one it has.
void ViewerMovies::applyBackgroundColour()
{
    // The Media Player's display back colour is the viewer's background.
    if (const auto colour = core::backColorOf(m_options))
        m_mpView->setDisplayBackColor(
            QColor(int(*colour & 0xff), int((*colour >> 8) & 0xff), int((*colour >> 16) & 0xff)));
}

} // namespace soramine::ui
