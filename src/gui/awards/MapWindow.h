#pragma once

#include "core/awards/AwardTables.h"
#include "core/awards/WorldMap.h"
#include "gui/shell/ChildWindow.h"

#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPushButton;

namespace vardel {

// The world drawn from its coastlines, plate carrée: the entities worked and confirmed as dots,
// the grid squares as boxes once zoomed in, the operator's place, and the great circle to the
// entity under the mouse. The wheel and + / - zoom, dragging and the arrow keys pan, Home shows
// the whole world again.
class MapView final : public QWidget {
    Q_OBJECT
public:
    struct Marker {
        GeoPosition position;
        QString label;
        CellState state = CellState::Worked;
    };
    struct Square {
        GeoPosition southWest; // two degrees of longitude by one of latitude
        CellState state = CellState::Worked;
    };
    // Grid squares are drawn from this many pixels per degree on.
    static constexpr double kSquaresFromScale = 6;

    explicit MapView(QWidget* parent);

    void setCoastlines(std::optional<Coastlines> coastlines);
    void setMarkers(std::vector<Marker> markers);
    void setSquares(std::vector<Square> squares);
    void setHome(std::optional<GeoPosition> home);

    const std::vector<Marker>& markers() const { return m_markers; }
    const std::vector<Square>& squares() const { return m_squares; }
    bool hasCoastlines() const { return m_coastlines.has_value(); }
    double scale() const { return m_scale; }
    GeoPosition centre() const { return m_centre; }
    void zoomBy(double factor, QPointF around);
    void panBy(QPointF pixels);
    void showWholeWorld();
    // The marker under a point of the view, -1 for none.
    int markerAt(QPointF point) const;
    int hoveredMarker() const { return m_hovered; }
    void hoverAt(QPointF point);
    // Draws the map as shown into a painter's rectangle of another size (a page, a picture).
    void draw(QPainter& painter, QSizeF size) const;
    QPointF toScreen(GeoPosition position) const;

signals:
    void hoverChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double fitScale() const;
    void keepInWorld();

    std::optional<Coastlines> m_coastlines;
    std::vector<Marker> m_markers;
    std::vector<Square> m_squares;
    std::optional<GeoPosition> m_home;
    GeoPosition m_centre{0, 0};
    double m_scale = 1;
    bool m_fitted = false;
    int m_hovered = -1;
    std::optional<QPointF> m_dragFrom;
};

class MapWindow final : public ChildWindow {
    Q_OBJECT
public:
    explicit MapWindow(QWidget* mainWindow);

    MapView* view() const { return m_view; }
    QLabel* info() const { return m_info; }
    QLabel* problem() const { return m_problem; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* helpButton() const { return m_help; }
    // Says what the map lacks (the coastline package), or nothing.
    void showProblem(const QString& text);
    // The map on one page of a printer or PDF file.
    bool printOn(QPagedPaintDevice& device) const;

private:
    MapView* m_view;
    QLabel* m_info;
    QLabel* m_problem;
    QPushButton* m_print;
    QPushButton* m_help;
    QPushButton* m_close;
};

} // namespace vardel
