#include "resources/generator/MistyForestScene.h"

#include "resources/generator/CoarseField.h"
#include "resources/generator/Gradient.h"
#include "resources/generator/Noise.h"
#include "resources/generator/PineTree.h"
#include "resources/generator/Random.h"
#include "resources/generator/ShapeMask.h"
#include "resources/generator/Skyline.h"
#include "resources/generator/TreeLine.h"

#include <cmath>
#include <vector>

namespace duet::resgen {
namespace {

struct Row {
    float ground;   // hillside line at the left edge, fraction of the height
    float bare;     // fraction of each trunk below the branches
    float tilt;     // how much the hillside drops towards the right, fraction of the height
    float treeSize; // typical tree height, fraction of the shorter side
    float spacing;  // typical gap between trunks, fraction of the width
    float fog;      // how much mist lies between the viewer and this row
};

// Far to near.
constexpr Row kRows[] = {
    {0.40f, 0.05f, 0.06f, 0.16f, 0.030f, 0.88f}, {0.46f, 0.06f, 0.08f, 0.22f, 0.045f, 0.78f},
    {0.54f, 0.08f, 0.09f, 0.30f, 0.060f, 0.64f}, {0.64f, 0.12f, 0.10f, 0.42f, 0.085f, 0.48f},
    {0.80f, 0.18f, 0.10f, 0.62f, 0.140f, 0.30f}, {0.95f, 0.26f, 0.05f, 1.00f, 0.300f, 0.05f},
};

class MistyForestPainter {
public:
    explicit MistyForestPainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())),
          unit_(std::min(w_, h_)), noise_(83), lightX_(0.80f * w_), lightY_(0.04f * h_),
          trees_(canvas.width(), canvas.height()), mist_(canvas.width(), canvas.height(), 8),
          shafts_(canvas.width(), canvas.height(), 4) {}

    void paint() {
        // The mist's colour by height, looked up once per row rather than once per layer
        // and pixel.
        static const Gradient gradient{
            {0.0f, Rgb::hex(0xeadcbc)}, {0.40f, Rgb::hex(0xaec3bd)}, {1.0f, Rgb::hex(0x5f7f86)}};
        for (int y = 0; y < canvas_.height(); ++y)
            airRows_.push_back(gradient.at((float(y) + 0.5f) / h_));
        mist_.fill([this](float x, float y) {
            float glow = std::exp(-length(x - lightX_, y - lightY_) / unit_ * 2.0f);
            return glow + 0.05f * noise_.fbm(x / unit_ * 2.5f, y / unit_ * 5.0f, 4);
        });
        shafts_.fill([this](float x, float y) { return shafts(x, y); });
        canvas_.paint(
            [this](int x, int y, Rgb& p) { p = air(float(x) + 0.5f, float(y) + 0.5f, 1.0f); });
        for (size_t i = 0; i < std::size(kRows); ++i)
            paintRow(i);
    }

private:
    // Light shafts: soft wedges fanning out from the hidden sun, strongest part-way down
    // where there is enough mist to catch them.
    float shafts(float px, float py) const {
        float angle = std::atan2(py - lightY_, px - lightX_);
        float pattern = smoothstep(-0.1f, 0.4f, noise_.fbm(angle * 7.0f + 4.0f, 2));
        float distance = length(px - lightX_, py - lightY_) / unit_;
        return pattern * smoothstep(0.05f, 0.5f, distance) * std::exp(-distance * 1.3f);
    }

    // The colour of the mist at a point; `amount` scales how much lit air is in front.
    Rgb air(float px, float py, float amount) const {
        Rgb c = airRows_[size_t(std::clamp(int(py), 0, canvas_.height() - 1))];
        float light = mist_.at(px, py);
        c = screen(c, Rgb::hex(0xffcf88) * (0.7f * light));
        return screen(c, Rgb::hex(0xfff0c8) * (0.35f * amount * shafts_.at(px, py)));
    }

    std::vector<float> groundLine(const Row& row) const {
        std::vector<float> line(size_t(canvas_.width()) + 1);
        for (size_t x = 0; x < line.size(); ++x) {
            float px = float(x);
            line[x] = h_ * (row.ground + row.tilt * px / w_) +
                      0.02f * h_ * noise_.fbm(px / unit_ * 2.0f + row.ground * 10.0f, 3);
        }
        return line;
    }

    void plant(size_t index, const std::vector<float>& ground) {
        const Row& row = kRows[index];
        trees_.clear();
        Random random(900 + index);
        float spacing = row.spacing * w_;
        for (float x = -spacing * random.uniform(); x < w_ + spacing;
             x += spacing * random.range(0.5f, 1.5f)) {
            float height = row.treeSize * unit_ * random.range(0.7f, 1.3f);
            float base =
                ground[size_t(std::clamp(x, 0.0f, w_))] + random.range(0.0f, 0.03f) * height;
            uint32_t seed = uint32_t(index * 1000) + uint32_t(std::fabs(x));
            PineTree(x, base, height, seed, row.bare * random.range(0.6f, 1.2f)).stamp(trees_);
        }
        trees_.blur(int(std::round(row.fog * 2.5f * unit_ / 1200.0f)));
    }

    void paintRow(size_t index) {
        const Row& row = kRows[index];
        std::vector<float> ground = groundLine(row);
        plant(index, ground);
        // Undergrowth fringes the hillside: ferns and saplings as a fine spiky edge.
        float size = row.treeSize * unit_;
        TreeLine undergrowth(0.012f * size, 0.05f * size, uint32_t(300 + index));
        Skyline hillside(canvas_.width(), [&](float x) {
            return ground[size_t(std::clamp(x, 0.0f, w_))] - undergrowth.height(x);
        });
        float nearness = float(index) / float(std::size(kRows) - 1);
        Rgb forest = mix(Rgb::hex(0x1b332f), Rgb::hex(0x08140f), nearness);
        float pool = 0.5f * row.treeSize * unit_;
        int top = int(std::max(0.0f, hillside.highest() - 1.4f * row.treeSize * unit_));
        canvas_.paintRows(top, canvas_.height(), [&](int x, int y, Rgb& p) {
            float cover = std::max(trees_.at(x, y), hillside.coverage(x, y));
            if (cover <= 0) return;
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Mist pools at the foot of each row.
            float pooled = smoothstep(ground[size_t(x)] - pool, ground[size_t(x)] + 0.04f * h_, py);
            float fog = saturate(row.fog + (1.0f - row.fog) * 0.5f * pooled);
            // The near trees are not quite black: the lit mist shows through their branches.
            // Far rows are too deep in the mist for it to show.
            float branches =
                row.fog < 0.5f ? noise_.fbm(px / unit_ * 12.0f, py / unit_ * 30.0f, 2) : 0.0f;
            Rgb c = forest * (1.0f + (1.0f - row.fog) * (0.6f * branches + 0.2f));
            p = mix(p, mix(c, air(px, py, row.fog), fog), cover);
        });
    }

    FloatCanvas& canvas_;
    float w_, h_, unit_;
    Noise noise_;
    float lightX_, lightY_;
    ShapeMask trees_;
    CoarseField mist_, shafts_;
    std::vector<Rgb> airRows_;
};

} // namespace

MistyForestScene::MistyForestScene(int width, int height)
    : SceneRenderer("stock_misty_forest", width, height) {}

void MistyForestScene::paint(FloatCanvas& canvas) const {
    MistyForestPainter(canvas).paint();
}

} // namespace duet::resgen
