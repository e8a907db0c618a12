#pragma once
// The full-screen mode, an addition of this program: the viewer covers the
// whole screen it is on, without frame, title or status bar, the background
// colour around the content, and every file is sized by the rules with the
// screen as the window (core::planFullScreenDraw). The pointer hides after
// two seconds without movement over the viewer. The mode stays through the
// run's steps, its hiding and showing, and from run to run; leaving it puts
// the viewer back where it was, as large as it was.
#include <QObject>
#include <QRect>
#include <QTimer>

namespace soramine::ui {

class ViewerWindow;

class FullScreenMode : public QObject {
    Q_OBJECT
public:
    explicit FullScreenMode(ViewerWindow &viewer);
    ~FullScreenMode() override;

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void toggle() { setOn(!m_on); }
    // The screen the viewer is on (or goes to), in pixels.
    QRect screenRect() const;
    // Where the cursor watch looks for the pointer while the viewer is hidden
    // in full screen: the part of the screen the content took (on the
    // background the pointer is away from it, and the viewer comes back).
    QRect watchedRect() const;
    bool isPointerHidden() const { return m_pointerHidden; }
    // How long the pointer stays without movement before it hides.
    void setPointerDelay(int ms) { m_pointerTimer.setInterval(ms); }

Q_SIGNALS:
    void changed(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPointer();
    void hidePointer();
    void replanWhenSized();

    ViewerWindow &m_viewer;
    bool m_on = false;
    bool m_replanPending = false; // size the file again once the window has its new size
    bool m_pointerHidden = false;
    QTimer m_pointerTimer;
};

} // namespace soramine::ui
