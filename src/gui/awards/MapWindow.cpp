/*
 * Draws a zoomable world map and the window around it. The whole view is described by m_centre,
 * the position in the middle, and m_scale, the pixels per degree, which is the same for latitude
 * and longitude. Wheel, mouse and keys change these two through zoomBy(), panBy() and
 * showWholeWorld(), and a repaint is requested. draw() paints from that state for both the screen
 * and the printer, so a page shows what the window shows. Hovering finds the nearest marker and
 * sends its text to the window's label through hoverChanged().
 */
#include "gui/awards/MapWindow.h"

#include "gui/shell/WindowParts.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vardel {

namespace {

constexpr QSize kInnerSize{900, 560};
constexpr double kMarkerRadius = 4;
// In pixels, like the marker radius. It is twice that radius, so the mouse only has to come near a
// marker.
constexpr double kHoverReach = 8;
// The closest zoom, in pixels per degree; a view 880 pixels wide then spans 4.4 degrees of
// longitude.
constexpr double kMostScale = 200;

// Every state but Confirmed gets the worked colour, so an empty state cannot be told apart here.
QColor FillOf(CellState state) {
    return state == CellState::Confirmed ? QColor(30, 150, 50) : QColor(235, 140, 20);
}

// Where a point lies on a map of this scale and centre in a rectangle of this size.
QPointF Project(GeoPosition position, GeoPosition centre, double scale, QSizeF size) {
    // Screen y grows downwards while latitude grows upwards, hence the minus sign. With scale 2,
    // centre 0/0 and a size of 880 by 460, the point 45 north, 90 east lies at x = 440 + 180 =
    // 620, y = 230 - 90 = 140.
    return {size.width() / 2 + (position.longitude - centre.longitude) * scale,
            size.height() / 2 - (position.latitude - centre.latitude) * scale};
}

} // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    // Lets the view take focus by click or Tab, which it needs to receive the zoom and arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("World map"));
}

void MapView::setCoastlines(std::optional<Coastlines> coastlines) {
    m_coastlines = std::move(coastlines);
    update();
}

void MapView::setMarkers(std::vector<Marker> markers) {
    m_markers = std::move(markers);
    // m_hovered is an index into the old list. Kept, it could point at another marker or past the
    // end when draw() uses it.
    m_hovered = -1;
    update();
}

void MapView::setSquares(std::vector<Square> squares) {
    m_squares = std::move(squares);
    update();
}

void MapView::setHome(std::optional<GeoPosition> home) {
    m_home = home;
    update();
}

double MapView::fitScale() const {
    // The smaller ratio makes both directions fit: 880 by 460 gives 2.44 and 2.56, so 2.44 is
    // taken. The lower limit keeps the scale above zero for a view without size, since other
    // methods divide by it.
    return std::max(0.1, std::min(width() / 360.0, height() / 180.0));
}

void MapView::showWholeWorld() {
    m_centre = {0, 0};
    m_scale = fitScale();
    update();
}

// Call this after every change to the scale or the centre. It limits the centre and not the edges,
// so part of the view may lie beyond the edge of the world.
void MapView::keepInWorld() {
    m_scale = std::clamp(m_scale, fitScale(), kMostScale);
    m_centre.latitude = std::clamp(m_centre.latitude, -90.0, 90.0);
    m_centre.longitude = std::clamp(m_centre.longitude, -180.0, 180.0);
}

// Remembers the position under the given point by reversing Project(), then moves the centre until
// it is there again. From scale 4 to 5, a point 100 pixels right of the middle goes from 25 to 20
// degrees off the centre, so the centre moves 5 degrees east.
void MapView::zoomBy(double factor, QPointF around) {
    const GeoPosition before{m_centre.latitude - (around.y() - height() / 2.0) / m_scale,
                             m_centre.longitude + (around.x() - width() / 2.0) / m_scale};
    m_scale *= factor;
    // The scale has to be limited before the centre is worked out from it; the second call limits
    // the centre, and at the edge of the world the point may then shift.
    keepInWorld();
    // The point under the mouse stays where it was.
    m_centre.longitude = before.longitude - (around.x() - width() / 2.0) / m_scale;
    m_centre.latitude = before.latitude + (around.y() - height() / 2.0) / m_scale;
    keepInWorld();
    update();
}

void MapView::panBy(QPointF pixels) {
    // The map follows the mouse, so the centre goes the other way: at scale 4, dragging 40 pixels
    // to the right moves it 10 degrees west.
    m_centre.longitude -= pixels.x() / m_scale;
    m_centre.latitude += pixels.y() / m_scale;
    keepInWorld();
    update();
}

QPointF MapView::toScreen(GeoPosition position) const {
    return Project(position, m_centre, m_scale, QSizeF(size()));
}

// Returns the index of the nearest marker within reach, or -1. Distances are in pixels, so the
// reach does not depend on the zoom.
int MapView::markerAt(QPointF point) const {
    int nearest = -1;
    double best = kHoverReach;
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const QPointF at = toScreen(m_markers[i].position) - point;
        const double distance = std::hypot(at.x(), at.y());
        // With equal distances the later marker wins, which is also the one painted on top.
        if (distance <= best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void MapView::hoverAt(QPointF point) {
    const int hovered = markerAt(point);
    // Mouse moves arrive in quick succession; repainting and signalling happen only when the
    // marker under the mouse changes.
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    update();
    if (hovered < 0) {
        emit hoverChanged(QString());
        return;
    }
    const Marker& marker = m_markers[static_cast<std::size_t>(hovered)];
    QString text = marker.label + (marker.state == CellState::Confirmed ? QStringLiteral(", confirmed")
                                                                        : QStringLiteral(", worked"));
    if (m_home) {
        const BeamPath path = PathBetween(*m_home, marker.position);
        // The heading is rounded before the remainder is taken, so 359.7 becomes 360 and then 0.
        text += QStringLiteral(": %1 km, beam %2°")
                    .arg(std::lround(path.distanceKm))
                    .arg(std::lround(path.headingDegrees) % 360);
    }
    emit hoverChanged(text);
}

// Paints in layers, each covering the ones before: background, grid, coasts, squares, markers,
// home. Drawing 1760 wide from a view 880 wide doubles the scale and keeps the same range of
// longitude.
void MapView::draw(QPainter& painter, QSizeF size) const {
    // The view's scale is kept for its width, so a page shows what the window shows.
    const double scale = m_scale * size.width() / std::max(1, width());
    const auto project = [this, scale, size](GeoPosition position) {
        return Project(position, m_centre, scale, size);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(225, 238, 250));
    // The north-west corner comes first because it is the top left on screen.
    const QRectF world(project({90, -180}), project({-90, 180}));
    painter.fillRect(world, QColor(245, 250, 255));
    painter.setPen(QPen(QColor(200, 210, 225), 0));
    for (int longitude = -180; longitude <= 180; longitude += 30) {
        painter.drawLine(project({90, static_cast<double>(longitude)}),
                         project({-90, static_cast<double>(longitude)}));
    }
    // The poles need no line of their own; they are the edges of the world rectangle.
    for (int latitude = -60; latitude <= 60; latitude += 30) {
        painter.drawLine(project({static_cast<double>(latitude), -180}),
                         project({static_cast<double>(latitude), 180}));
    }
    if (m_coastlines) {
        painter.setPen(QPen(QColor(60, 80, 110), 1));
        QPolygonF line;
        for (const std::vector<GeoPosition>& coast : m_coastlines->lines) {
            line.clear();
            line.reserve(static_cast<qsizetype>(coast.size()));
            for (const GeoPosition& point : coast) {
                line << project(point);
            }
            painter.drawPolyline(line);
        }
    }
    // Below this scale the squares are left out but stay stored, so zooming in brings them back.
    if (scale >= kSquaresFromScale) {
        painter.setPen(Qt::NoPen);
        for (const Square& square : m_squares) {
            QColor fill = FillOf(square.state);
            // Partly transparent, so the coastlines drawn before stay visible underneath.
            fill.setAlpha(110);
            const GeoPosition northEast{square.southWest.latitude + 1, square.southWest.longitude + 2};
            painter.fillRect(QRectF(project({northEast.latitude, square.southWest.longitude}),
                                    project({square.southWest.latitude, northEast.longitude})),
                             fill);
        }
    }
    painter.setPen(QPen(Qt::black, 0.5));
    for (const Marker& marker : m_markers) {
        painter.setBrush(FillOf(marker.state));
        painter.drawEllipse(project(marker.position), kMarkerRadius, kMarkerRadius);
    }
    if (m_home) {
        const QPointF home = project(*m_home);
        painter.setPen(QPen(QColor(200, 0, 0), 2));
        painter.drawLine(home - QPointF(6, 6), home + QPointF(6, 6));
        painter.drawLine(home - QPointF(6, -6), home + QPointF(6, -6));
        // The path starts at home, so it is drawn only when a home position is known.
        if (m_hovered >= 0) {
            const std::vector<GeoPosition> path =
                GreatCirclePath(*m_home, m_markers[static_cast<std::size_t>(m_hovered)].position, 64);
            QPainterPath line;
            line.moveTo(project(path.front()));
            for (std::size_t i = 1; i < path.size(); ++i) {
                line.lineTo(project(path[i]));
            }
            painter.setPen(QPen(QColor(20, 60, 200), 1.5));
            // The brush of the last marker is still set and would fill the area enclosed by the
            // path.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(line);
        }
    }
    painter.restore();
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, QSizeF(size()));
}

void MapView::resizeEvent(QResizeEvent*) {
    // The world is fitted once, at the first resize with a real width. Later resizes keep the
    // user's zoom and only apply the limits, since a larger view needs a larger smallest scale.
    if (!m_fitted && width() > 0) {
        m_fitted = true;
        showWholeWorld();
    }
    keepInWorld();
}

void MapView::wheelEvent(QWheelEvent* event) {
    // One notch of a usual wheel is 120. Two notches zoom by 1.25 * 1.25 = 1.5625, and fine wheels
    // sending 60 zoom by about 1.12.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) {
        zoomBy(std::pow(1.25, steps), event->position());
    }
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragFrom = event->position();
    }
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragFrom && (event->buttons() & Qt::LeftButton) != 0) {
        panBy(event->position() - *m_dragFrom);
        // Each move pans by the distance since the last event, so the start point has to move
        // along. While dragging, the hover text is left as it is.
        m_dragFrom = event->position();
        return;
    }
    hoverAt(event->position());
}

void MapView::mouseReleaseEvent(QMouseEvent*) {
    m_dragFrom.reset();
}

void MapView::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    constexpr double kStep = 40;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(1.25, middle);
        break;
    case Qt::Key_Minus:
        // 0.8 is 1 / 1.25, so one press of minus undoes one press of plus.
        zoomBy(0.8, middle);
        break;
    case Qt::Key_Left:
        // The arrow names the direction to look in: Left shifts the map to the right and shows
        // more of the west.
        panBy({kStep, 0});
        break;
    case Qt::Key_Right:
        panBy({-kStep, 0});
        break;
    case Qt::Key_Up:
        panBy({0, kStep});
        break;
    case Qt::Key_Down:
        panBy({0, -kStep});
        break;
    case Qt::Key_Home:
        showWholeWorld();
        break;
    default:
        // Keys not used here go to the base class and are not accepted, so the parent can still
        // handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

MapWindow::MapWindow(QWidget* mainWindow) : ChildWindow(WindowId::Map, mainWindow, kInnerSize) {
    setObjectName(QStringLiteral("MapWindow"));
    setWindowTitle(QStringLiteral("World map"));
    m_view = new MapView(this);
    m_view->setObjectName(QStringLiteral("MapView"));
    m_view->setGeometry(10, 10, 880, 460);
    m_info = placeControl(new QLabel(this), "MapInfo", QStringLiteral("Entity under the mouse"),
                          {10, 475, 880, 20});
    m_problem =
        placeControl(new QLabel(this), "MapProblem", QStringLiteral("Map problem"), {10, 495, 880, 20});
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_print = placeControl(new QPushButton(QStringLiteral("&Print..."), this), "PrintMapButton",
                           QStringLiteral("Print the map"), {10, 520, 100, 30});
    m_help = placeControl(new QPushButton(QStringLiteral("&Help"), this), "MapHelpButton",
                          QStringLiteral("Help"), {120, 520, 90, 30});
    m_close = placeControl(new QPushButton(QStringLiteral("Close"), this), "MapCloseButton",
                           QStringLiteral("Close"), {800, 520, 90, 30});
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    allowClose();
    // The empty text sent when the mouse leaves a marker clears the label. The hint set below
    // stays until the first hover.
    connect(m_view, &MapView::hoverChanged, m_info, &QLabel::setText);
    m_info->setText(
        QStringLiteral("Wheel or + and - zoom, drag or arrow keys pan, Home shows the whole world."));
}

void MapWindow::showProblem(const QString& text) {
    m_problem->setText(text);
}

// False when the device cannot be opened or painting cannot be finished.
bool MapWindow::printOn(QPagedPaintDevice& device) const {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const QRect page = painter.viewport();
    const double height = page.width() * static_cast<double>(m_view->height()) / std::max(1, m_view->width());
    // The height keeps the view's proportions: 880 by 460 on a page 1200 wide gives about 627. On
    // a lower page the map is cut off and not shrunk, because draw() takes its scale from the
    // width.
    m_view->draw(painter, QSizeF(page.width(), std::min<double>(height, page.height())));
    return painter.end();
}

} // namespace vardel
