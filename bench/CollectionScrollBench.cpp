// Scrolling a 2,000-item grid of picture cells, laid out as the home screen's grid: two
// columns of 165 x 125-point cells inside a 390 x 844 window. Each frame moves the grid by
// a fast fling's step (3,000 points a second at 60 Hz), lets the collection view recycle
// its cells (configuring the new ones with a library-sized picture, as the home screen
// does) and paints the whole window. Reported as milliseconds per frame and as a ratio to
// the 16.7 ms a 60 Hz frame allows. Run with QT_SCALE_FACTOR=3 for the phone's pixels.

#include "WidgetBenchmarks.h"
#include "platform/graphics/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/ImageView.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using namespace duet;

constexpr int itemCount = 2000;
constexpr QSize windowSize(390, 844);
constexpr double frameSeconds = 1.0 / 60;
constexpr double flingStep = 3000 * frameSeconds;
// The picture size the home screen asks the library for.
constexpr QSize libraryPicture(360, 400);
const char* const stockPhotos[] = {
    "stock_alpine_lake",  "stock_aurora_valley", "stock_desert_dunes",  "stock_lavender_field",
    "stock_misty_forest", "stock_ocean_sunset",  "stock_tropical_beach"};

class PictureCell : public CollectionViewCell {
public:
    PictureCell() : picture(new ImageView(this)), playMark(new ImageView(this)) {
        picture->setContentMode(ContentMode::AspectFill);
        playMark->hide();
    }
    void resizeEvent(QResizeEvent*) override {
        picture->setGeometry(rect());
        playMark->setGeometry(width() / 2 - 15, height() / 2 - 15, 30, 30);
    }
    ImageView* picture;
    ImageView* playMark;
};

// A stock photo at the library's delivery size, or a drawn gradient when the resources
// are not beside the program.
ImagePtr libraryPictureOf(int index) {
    QImage source = toQImage(Image::named(stockPhotos[index]));
    if (source.isNull()) {
        source = QImage(libraryPicture, QImage::Format_RGBA8888_Premultiplied);
        QPainter painter(&source);
        QLinearGradient gradient(0, 0, libraryPicture.width(), libraryPicture.height());
        gradient.setColorAt(0, QColor::fromHsv(index * 50, 160, 220));
        gradient.setColorAt(1, QColor::fromHsv(index * 50 + 120, 200, 120));
        painter.fillRect(source.rect(), gradient);
    }
    return fromQImage(
        source.scaled(libraryPicture, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
}

struct Grid {
    Grid() {
        window.resize(windowSize);
        view = new CollectionView(&window);
        view->setGeometry(window.rect());
        for (int i = 0; i < int(pictures.size()); ++i)
            pictures[size_t(i)] = libraryPictureOf(i);
        view->registerCell<PictureCell>("PhotoCell");
        view->dataSource().numberOfItems = [](int) { return itemCount; };
        view->dataSource().cellForItem = [this](CollectionView& v, IndexPath p) {
            auto* cell = static_cast<PictureCell*>(v.dequeueReusableCell("PhotoCell", p));
            cell->picture->setImage(pictures[size_t(p.item) % pictures.size()]);
            return cell;
        };
        const double side = (windowSize.width() - 25 - 25 - 10) / 2.0;
        view->delegate().sizeForItem = [side](IndexPath) { return QSizeF(side, side - 40); };
        view->setContentInset({25, 10, 25, 10});
        window.show();
        view->reloadData();
        const double dpr = window.devicePixelRatioF();
        frame = QImage(windowSize * dpr, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
    }
    // One frame: scroll a step (from the top again at the end) and paint the window.
    void step(bool paint) {
        QPointF next = view->contentOffset() + QPointF(0, flingStep);
        if (next.y() > view->maximumContentOffset().y()) next = view->minimumContentOffset();
        view->setContentOffset(next);
        if (paint) window.render(&frame);
    }

    QWidget window;
    CollectionView* view;
    std::array<ImagePtr, std::size(stockPhotos)> pictures;
    QImage frame;
};

void scrollFrames(benchmark::State& state, bool paint) {
    // Never destroyed: a static's destructor would run after the application is gone, and a
    // widget taken down then crashes the program on its way out.
    static Grid& grid = *new Grid;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        grid.step(paint);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perFrame = total / double(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["x_60Hz_frame"] = perFrame / frameSeconds;
    state.counters["cells_alive"] = double(grid.view->visibleCells().size());
    state.counters["device_pixel_ratio"] = grid.window.devicePixelRatioF();
}

void BM_ScrollFrameLayoutAndPaint(benchmark::State& state) {
    scrollFrames(state, true);
}

void BM_ScrollFrameLayoutOnly(benchmark::State& state) {
    scrollFrames(state, false);
}

BENCHMARK(BM_ScrollFrameLayoutAndPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScrollFrameLayoutOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    return duet::bench::runWidgetBenchmarks(argc, argv);
}
