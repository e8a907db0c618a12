#pragma once
// The viewer's two movie players (mpView and raView) in its content area:
// they are placed, sized and stretched by the viewer's sizing like a picture,
// and mouse input over them reaches the content area's handling.
#include "ui/viewer/viewer_content.h"

#include <memory>

namespace soramine::settings {
class OptionsModel;
}
namespace soramine::media {
class MediaPlayer;
class RealPlayer;
} // namespace soramine::media

namespace soramine::ui {

class ViewerWindow;

class ViewerMovies {
public:
    ViewerMovies(ViewerWindow &viewer, settings::OptionsModel &options);
    ~ViewerMovies();

    media::MediaPlayer *mpView() const { return m_mpView; }
    media::RealPlayer *raView() const { return m_raView; }
    ViewerContent &mediaPlayerContent() const { return *m_mpContent; }
    ViewerContent &realPlayerContent() const { return *m_raContent; }

private:
    void applyBackgroundColour();

    ViewerWindow &m_viewer;
    settings::OptionsModel &m_options;
    media::MediaPlayer *m_mpView; // children of the content area
    media::RealPlayer *m_raView;
    std::unique_ptr<ViewerContent> m_mpContent;
    std::unique_ptr<ViewerContent> m_raContent;
};

} // namespace soramine::ui
