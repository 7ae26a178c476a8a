#include "platform/imaging/PixelFilter.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/KernelOutput.h"
#include "platform/imaging/PointKernel.h"

namespace duet {

FilterDefinition pixelFilter(std::string name, std::vector<FilterParameter> parameters,
                             PixelOperationBuilder makeOperation) {
    auto makeOutput =
        [makeOperation](std::shared_ptr<const Bitmap> input,
                        const FilterParameters& p) -> std::shared_ptr<const ImageSource> {
        PixelOperation operation = makeOperation(p);
        if (!operation) return nullptr;
        return pixelOperationOutput(std::move(input), std::move(operation));
    };
    // A pixel's neighbours play no part.
    auto noRows = [](const FilterParameters&) { return 0; };
    return {std::move(name), std::move(parameters), makeOutput, std::move(makeOperation), noRows};
}

std::shared_ptr<const ImageSource> pixelOperationOutput(std::shared_ptr<const Bitmap> input,
                                                        PixelOperation operation) {
    Rect extent = extentOf(*input);
    // Every pixel of the input's rectangle is the operation's.
    return std::make_shared<KernelOutput>(
        extent,
        [input, operation](Bitmap& out, int x0, int y0) {
            forEachInputRow(*input, out, x0, y0, [&](const uint8_t* src, uint8_t* dst, int n, int) {
                operation(src, dst, n);
            });
        },
        true);
}

std::shared_ptr<const ImageSource> pixelOperationOutput(std::shared_ptr<const ImageSource> input,
                                                        PixelOperation operation) {
    Rect extent = input->extent();
    return std::make_shared<KernelOutput>(extent, [input, operation](Bitmap& out, int x0, int y0) {
        auto pixels = input->render(Rect(x0, y0, out.width(), out.height()));
        // A failed render, or one of another size, leaves `out` as it was; the row loop below
        // relies on equal dimensions.
        if (!pixels || pixels->width() != out.width() || pixels->height() != out.height()) return;
        Bitmap rgba = pixels->format() == PixelFormat::RGBA8Premultiplied ? std::move(*pixels)
                                                                          : pixels->toRGBA();
        parallelFor(0, out.height(), 16, [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                operation(rgba.row(y), out.row(y), out.width());
        });
    });
}

} // namespace duet
