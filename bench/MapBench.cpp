// The world map redrawn as the window paints it, 1200 x 620 pixels: the whole world with a dot on
// every entity of the country file and the great circle to one of them, and zoomed in, where the
// worked grid squares (every fourth square of the world here) are drawn as well.
#include "core/awards/WorldMap.h"
#include "core/contacts/LoggingAids.h"
#include "gui/awards/MapWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace vardel;

// Both benchmarks call this before their timed loop, so reading files and filling the view stay
// out of the figures. A missing data file ends the whole process.
void PrepareView(MapView& view) {
    std::optional<Coastlines> coast = ReadCoastlines(std::string(kCoastlineFilePath));
    const LoggingAidsData data = LoadLoggingAidsData(std::string(kCountryFilePath), "");
    if (!coast || !data.countries) {
        std::fprintf(stderr,
                     "the coastline file (gnuplot-doc) and the country file (hamradio-files) are needed\n");
        std::exit(1);
    }
    view.resize(1200, 620);
    view.setCoastlines(std::move(coast));
    std::vector<MapView::Marker> markers;
    for (const CountryEntity& entity : data.countries->entities()) {
        // The size is read before the push, so markers 0, 3, 6 and so on are Worked and the rest
        // Confirmed.
        markers.push_back({{entity.latitude, entity.longitude},
                           QString::fromStdString(entity.name),
                           markers.size() % 3 == 0 ? CellState::Worked : CellState::Confirmed});
    }
    view.setMarkers(std::move(markers));
    std::vector<MapView::Square> squares;
    for (int latitude = -90; latitude < 90; ++latitude) {
        for (int longitude = -180; longitude < 180; longitude += 2) {
            // Squares are 2 degrees wide, so halving the longitude numbers the columns. In row -90
            // this picks -180, then -172; row -89 starts at -174, so the pattern runs diagonally,
            // 8,100 squares in all.
            if ((latitude + longitude / 2) % 4 == 0) {
                squares.push_back(
                    {{static_cast<double>(latitude), static_cast<double>(longitude)}, CellState::Worked});
            }
        }
    }
    view.setSquares(std::move(squares));
    view.setHome(GeoPosition{51.5, -0.1});
    view.showWholeWorld();
    // Comes after the size, the markers and the view are set, because the screen point is worked
    // out from them.
    view.hoverAt(view.toScreen(view.markers()[view.markers().size() / 2].position));
}

// Every pass paints over the same image, so allocating it is not timed.
void Redraw(benchmark::State& state, MapView& view) {
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&picture);
        view.draw(painter, QSizeF(view.size()));
    }
    state.counters["pixels per degree"] = view.scale();
}

void BM_MapRedrawWholeWorld(benchmark::State& state) {
    MapView view(nullptr);
    PrepareView(view);
    Redraw(state, view);
}

void BM_MapRedrawZoomedWithSquares(benchmark::State& state) {
    MapView view(nullptr);
    PrepareView(view);
    // The factor aims at one and a half times the scale where squares begin: with a threshold of
    // 20 and a current scale of 4 it would be 7.5.
    view.zoomBy(MapView::kSquaresFromScale / view.scale() * 1.5, QPointF(600, 200));
    Redraw(state, view);
}

BENCHMARK(BM_MapRedrawWholeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRedrawZoomedWithSquares)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is constructed, so this must come first.
    // It replaces any value already set, and the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
