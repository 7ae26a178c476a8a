// Saving through an option sheet against the writer alone, as `duet-cli export` runs it, on a
// 1170 x 2532 capture (390 x 844 points at 3x), PNG and print PDF. Each iteration times both
// back to back: the writer call, and the sheet from its download button to the editor's
// hand-off (overlay up, writer on the work queue, overlay down, record handed on). The target
// is sheet <= writer + one 60 Hz frame; `ratio` is sheet / (writer + 16.7 ms).
#include "WidgetBenchmarks.h"
#include "export/DataPassingToShareController.h"
#include "export/PDFPrintDownload.h"
#include "export/PNGDownload.h"
#include "export/screens/OptionSheetController.h"
#include "export/screens/SaveRoad.h"
#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Storyboard.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

using namespace duet;

namespace {

constexpr double frameBudget = 1.0 / 60;

// A capture with detail everywhere, so the encoders have real work.
ImagePtr capture() {
    Bitmap pixels(1170, 2532);
    for (int y = 0; y < pixels.height(); ++y) {
        uint8_t* p = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x, p += 4) {
            p[0] = uint8_t((x * 7 + y) & 255);
            p[1] = uint8_t((x ^ y) & 255);
            p[2] = uint8_t((y * 3) & 255);
            p[3] = 255;
        }
    }
    return Image::make(std::move(pixels), 3.0);
}

class Editor : public ViewController, public NewSavingMethod, public DataPassingToShareController {
public:
    void openSavingMethod(SavingtypeMethod) override {}
    void passDataToShare(const SaveModelDetails&) override { handed = true; }
    bool handed = false;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Road {
    SavingtypeMethod format;
    const char* button;
    std::function<void(const ImagePtr&)> writer; // as duet-cli export calls it
};

void sheetAgainstWriter(benchmark::State& state, const Road& road) {
    auto queue = std::make_shared<ManualQueue>();
    auto previous = setMainQueue(queue);
    const auto work = std::filesystem::temp_directory_path() / "duet-bench-saveroad";
    Files::setWorkRoot(work);
    SaveRoad::registerScenes(Storyboard::named("Main"));
    AppWindow window(DeviceProfile::phone());
    auto editor = std::make_shared<Editor>();
    window.setRootViewController(editor);
    window.show();
    const ImagePtr picture = capture();
    double writerTotal = 0, sheetTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        road.writer(picture);
        writerTotal += seconds(t0);

        auto sheet =
            SaveRoad::openSheet(*editor, road.format, {picture, std::nullopt}, editor, editor);
        queue->advance(1);
        editor->handed = false;
        t0 = std::chrono::steady_clock::now();
        sheet->outlet<Button>(road.button)->click();
        while (!editor->handed)
            if (queue->waitForTask(std::chrono::seconds(60))) queue->runPending();
        sheetTotal += seconds(t0);
        editor->dismiss(false);
        queue->advance(1);
    }
    const double n = double(state.iterations());
    state.counters["writer_ms"] = writerTotal / n * 1e3;
    state.counters["sheet_ms"] = sheetTotal / n * 1e3;
    state.counters["ratio"] = (sheetTotal / n) / (writerTotal / n + frameBudget);
    Files::setWorkRoot({});
    std::filesystem::remove_all(work);
    setMainQueue(previous);
}

void png(benchmark::State& state) {
    sheetAgainstWriter(state,
                       {SavingtypeMethod::PNG, "downloadBtn", [](const ImagePtr& p) {
                            Size s = p->size();
                            benchmark::DoNotOptimize(pngDownload(p, s.width, s.height, false, 3.0));
                        }});
}

void pdfPrint(benchmark::State& state) {
    sheetAgainstWriter(state,
                       {SavingtypeMethod::PDFPrint, "downloadbtn", [](const ImagePtr& p) {
                            benchmark::DoNotOptimize(pdfPrintDownload(p, true, false, false));
                        }});
}

} // namespace

BENCHMARK(png)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(pdfPrint)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return duet::bench::runWidgetBenchmarks(argc, argv);
}
