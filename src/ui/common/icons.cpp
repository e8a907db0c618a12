/*
 * Supplies icons by key, taken from the desktop theme where it has them and otherwise painted
 * here. commandIcon only wraps the key in an engine; the first time the icon is painted or asked
 * about, the engine calls makeIcon, keeps the result and forwards the request to it. makeIcon
 * draws the key at four sizes and, if themeName has a name for it, passes the drawing as the
 * fallback of the theme lookup. Keys are case-sensitive: "pause" is a command, "Pause" a tray
 * picture.
 */
#include "ui/common/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace soramine::ui {

namespace {

QPixmap draw(const QString &key, int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so without this the background could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    const QColor ink(0x2b, 0x4d, 0x7a);
    p.setPen(QPen(ink.darker(130), 1.5));
    p.setBrush(ink);
    if (key == QLatin1String("play") || key == QLatin1String("Pause")) {
        // The tray shows "Pause" while a run plays: a play sign in green.
        if (key == QLatin1String("Pause"))
            p.setBrush(QColor(0x2e, 0x9d, 0x4a));
        p.drawPolygon(QPolygonF({{9, 6}, {26, 16}, {9, 26}}));
    } else if (key == QLatin1String("pause") || key == QLatin1String("Play")) {
        // The tray pair is swapped against the command pair: "Play" gets the two bars, in orange,
        // as "Pause" got the triangle.
        if (key == QLatin1String("Play"))
            p.setBrush(QColor(0xe0, 0x9a, 0x1a));
        p.drawRect(QRectF(8, 6, 6, 20));
        p.drawRect(QRectF(18, 6, 6, 20));
    } else if (key == QLatin1String("stop") || key == QLatin1String("Stop")) {
        if (key == QLatin1String("Stop"))
            p.setBrush(QColor(0x9a, 0x9a, 0x9a));
        p.drawRect(QRectF(7, 7, 18, 18));
    } else if (key == QLatin1String("reverse")) {
        p.drawPolygon(QPolygonF({{24, 6}, {8, 16}, {24, 26}}));
        p.drawRect(QRectF(5, 6, 3, 20));
    } else if (key == QLatin1String("forward")) {
        p.drawPolygon(QPolygonF({{8, 6}, {24, 16}, {8, 26}}));
        p.drawRect(QRectF(24, 6, 3, 20));
    } else if (key == QLatin1String("open")) {
        p.setBrush(QColor(0xe8, 0xc0, 0x4a));
        p.drawRect(QRectF(4, 9, 24, 17));
        p.drawRect(QRectF(4, 6, 10, 4));
        p.setBrush(QColor(0xc0, 0x30, 0x30));
        p.drawPolygon(QPolygonF({{19, 4}, {25, 4}, {25, 16}, {22, 13}, {19, 16}}));
    } else if (key == QLatin1String("save")) {
        p.drawRect(QRectF(5, 5, 22, 22));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 5, 14, 8));
        p.setBrush(QColor(0xc0, 0x30, 0x30));
        p.drawPolygon(QPolygonF({{11, 16}, {21, 16}, {21, 28}, {16, 24}, {11, 28}}));
    } else if (key == QLatin1String("option")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 8, 24, 18));
        p.setBrush(ink);
        p.drawRect(QRectF(4, 4, 10, 5));
        p.drawLine(QPointF(8, 14), QPointF(24, 14));
        p.drawLine(QPointF(8, 19), QPointF(20, 19));
    } else if (key == QLatin1String("add")) {
        p.setBrush(QColor(0x2e, 0x9d, 0x4a));
        p.drawPolygon(QPolygonF({{13, 5},
                                 {19, 5},
                                 {19, 13},
                                 {27, 13},
                                 {27, 19},
                                 {19, 19},
                                 {19, 27},
                                 {13, 27},
                                 {13, 19},
                                 {5, 19},
                                 {5, 13},
                                 {13, 13}}));
    } else if (key == QLatin1String("delete")) {
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
    } else if (key == QLatin1String("move")) {
        p.drawPolygon(QPolygonF({{16, 3}, {25, 13}, {7, 13}}));
        p.drawPolygon(QPolygonF({{16, 29}, {25, 19}, {7, 19}}));
    } else if (key == QLatin1String("sort")) {
        p.drawRect(QRectF(4, 6, 8, 4));
        p.drawRect(QRectF(4, 14, 14, 4));
        p.drawRect(QRectF(4, 22, 20, 4));
        p.drawPolygon(QPolygonF({{24, 4}, {29, 11}, {19, 11}}));
    } else if (key == QLatin1String("pophint")) {
        p.setBrush(QColor(0xff, 0xf4, 0xb0));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        // The mark is drawn, not set in a bold face: a bold face loaded
        // for it alone would take 2.4 MB for CJK fonts, in every idle window.
        QPainterPath hook;
        // The circle is centred on (16, 12.4) with radius 4.8. The arc starts at 160 degrees,
        // upper left, and the negative sweep runs clockwise over the top to -60 degrees, near
        // (18.4, 16.6), from where the lines lead to (16, 19.2). Without arcMoveTo the path would
        // begin with a line from the origin.
        hook.arcMoveTo(QRectF(11.2, 7.6, 9.6, 9.6), 160);
        hook.arcTo(QRectF(11.2, 7.6, 9.6, 9.6), 160, -220);
        hook.lineTo(16, 17.4);
        hook.lineTo(16, 19.2);
        p.setPen(QPen(ink, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        // The dot is filled without an outline: the 3.4 pen left from the hook would widen its
        // radius from 2 to 3.7.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(16, 23.4), 2.0, 2.0);
    }
    return pm;
}

// An empty answer means the key is drawn and not looked up in the theme; that holds for "move" as
// well as for the tray keys.
QString themeName(const QString &key)
{
    if (key == QLatin1String("open"))
        return QStringLiteral("document-open");
    if (key == QLatin1String("save"))
        return QStringLiteral("document-save");
    if (key == QLatin1String("play"))
        return QStringLiteral("media-playback-start");
    if (key == QLatin1String("pause"))
        return QStringLiteral("media-playback-pause");
    if (key == QLatin1String("stop"))
        return QStringLiteral("media-playback-stop");
    if (key == QLatin1String("reverse"))
        return QStringLiteral("media-skip-backward");
    if (key == QLatin1String("forward"))
        return QStringLiteral("media-skip-forward");
    if (key == QLatin1String("option"))
        return QStringLiteral("preferences-system");
    if (key == QLatin1String("pophint"))
        return QStringLiteral("help-contextual");
    if (key == QLatin1String("add"))
        return QStringLiteral("list-add");
    if (key == QLatin1String("delete"))
        return QStringLiteral("list-remove");
    if (key == QLatin1String("sort"))
        return QStringLiteral("view-sort-ascending");
    return QString(); // the tray pictures are always our own, so they keep their colours
}

QIcon makeIcon(const QString &key)
{
    QIcon drawn;
    for (int size : {16, 24, 32, 48})
        drawn.addPixmap(draw(key, size));
    const QString theme = themeName(key);
    // fromTheme hands back the drawn icon when the theme lacks the name, so a key listed in
    // themeName still needs its branch in draw.
    return theme.isEmpty() ? drawn : QIcon::fromTheme(theme, drawn);
}

// Looks the icon up in the theme (or draws it) when it is first painted or
// asked about, not when the menus and toolbars are built: a run that starts
// with the main window minimised never pays for it.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(QString key) : m_key(std::move(key)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Names the kind of engine, not the command, so it is the same for every key and does not
    // cause the icon to be made.
    QString key() const override { return QStringLiteral("soramine-command"); }
    // The copy takes m_icon and m_made along, so a copy of an engine that has already made its
    // icon does not make it again. The caller owns the returned engine.
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    // The requests that need the picture all come through here, and m_made is never cleared, so
    // makeIcon runs at most once per engine. An override that read m_icon directly could get a
    // null icon.
    const QIcon &icon()
    {
        if (!m_made) {
            m_icon = makeIcon(m_key);
            m_made = true;
        }
        return m_icon;
    }

    QString m_key;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

QIcon commandIcon(const QString &key) { return QIcon(new DeferredIconEngine(key)); }

} // namespace soramine::ui
