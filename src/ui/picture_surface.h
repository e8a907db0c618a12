#pragma once
// The display surface: keeps the loaded picture and draws it at its place in
// the content area, unscaled or stretched.
#include <QImage>
#include <QWidget>

namespace soramine::ui {

class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget *parent = nullptr);
    void setImage(QImage image);
    void clear();
    const QImage &image() const { return m_image; }
    QSize pictureSize() const { return m_image.size(); }
    void setStretched(bool stretched);
    bool isStretched() const { return m_stretched; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_stretched = false;
};

} // namespace soramine::ui
