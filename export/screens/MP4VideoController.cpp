/*
 * Turns the slider's position into a level name on a label, and at download reads that label's
 * text back to choose the export preset. A video goes straight to convert(); a photo is first made
 * into a movie with the silent track and then takes the same path. Either way the work runs behind
 * the overlay, and success or failure is reported through Done, which brings the result back to
 * the sheet.
 */
#include "export/screens/MP4VideoController.h"

#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/media/StillVideoGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"
#include "video/MP4Function.h"

namespace duet {

MP4VideoController::MP4VideoController()
    : OptionSheetController("MP4VideoController", SavingtypeMethod::MP4Video) {}

void MP4VideoController::viewDidLoad() {
    loadFrame({.fileTypeView = "filetypeview", .downloadButton = "downloadButton"});
    auto* badge = outlet<Label>("suggestedLbl");
    // The badge stays only when there is no photo, so a video's sheet shows it.
    if (shareImage) badge->hide();
    audioURL = Bundle::main().pathForResource("Blank Audio", "mp3");
    ViewLayer::of(badge).setCornerRadius(8);
    ViewLayer::of(badge).setClipsToBounds(true);
    wireSlider("qualityslider", [this](float v) { qualitySliderAction(v); });
}

QString MP4VideoController::qualityLabel(float v) {
    // Each lower bound belongs to its own level: 0.6 is already "Medium" and 1.0 is "High", as is
    // 1.5.
    if (v >= 0.2f && v < 0.6f) return QStringLiteral("Low");
    if (v >= 0.6f && v < 1.0f) return QStringLiteral("Medium");
    if (v >= 1.0f && v <= 1.5f) return QStringLiteral("High");
    return {};
}

ExportPreset MP4VideoController::presetForLabel(const QString& text) {
    // These words must stay equal to those of qualityLabel(); changing one side alone would send
    // "High" to the low preset.
    if (text == QLatin1String("High")) return ExportPreset::HighestQuality;
    if (text == QLatin1String("Medium")) return ExportPreset::MediumQuality;
    return ExportPreset::LowQuality;
}

void MP4VideoController::qualitySliderAction(float v) {
    // An empty level leaves the label, and with it the preset, as it was.
    if (QString level = qualityLabel(v); !level.isEmpty()) outlet<Label>("sizelbl")->setText(level);
}

void MP4VideoController::convert(const std::filesystem::path& movie, ExportPreset preset, Done done,
                                 ImagePtr still) {
    MP4Function::shared().convertToMP4(movie, preset, [done, still](auto outcome) {
        if (!outcome) {
            console().line("Error converting video: " + outcome.error().description);
            return done(std::nullopt);
        }
        done(SaveModelDetails{still, *outcome, SavingtypeMethod::MP4Video});
    });
}

void MP4VideoController::downloadBtnAction() {
    // The label is read here, before the work is queued, so the writer touches no view.
    const ExportPreset preset = presetForLabel(outlet<Label>("sizelbl")->text());
    if (videoUrl) {
        downloadBehindOverlay([movie = *videoUrl, preset, still = tobeSavedimage](Done done) {
            convert(movie, preset, done, still);
        });
        return;
    }
    downloadBehindOverlay([still = tobeSavedimage, audio = audioURL, preset](Done done) {
        // The silent track gives the movie the sound track players and the library expect;
        // without it the movie is not made.
        if (!audio) {
            console().line("fail: the resource Blank Audio.mp3 is missing");
            return done(std::nullopt);
        }
        StillVideoGenerator::shared().generate(
            {still}, {*audio}, 0, nullptr, [done, still, preset](auto generated) {
                if (!generated) {
                    console().line("fail: " + generated.error().description);
                    return done(std::nullopt);
                }
                // `still` travels along because the record needs the picture as well as the
                // converted movie.
                convert(*generated, preset, done, still);
            });
    });
}

} // namespace duet
