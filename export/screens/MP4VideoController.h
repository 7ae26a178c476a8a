#pragma once

#include "export/screens/OptionSheetController.h"
#include "platform/media/ExportPreset.h"

#include <QString>

namespace duet {

// The MP4 sheet: a quality slider with three levels; the download re-encodes the video (or
// first turns the photo into a movie with the silent track "Blank Audio") into
// Documents/Convert/Convert.mp4, behind the overlay.
class MP4VideoController : public OptionSheetController {
    Q_OBJECT
public:
    MP4VideoController();

    std::optional<std::filesystem::path> audioURL; // "Blank Audio.mp3" from the resources

    void viewDidLoad() override;
    void qualitySliderAction(float v);
    void downloadBtnAction();

    // "Low", "Medium" or "High" for a slider value; empty outside the three ranges.
    static QString qualityLabel(float v);
    // The preset a level's text stands for: exactly "High" or "Medium", else low.
    static ExportPreset presetForLabel(const QString& text);

protected:
    void download() override { downloadBtnAction(); }

private:
    static void convert(const std::filesystem::path& movie, ExportPreset preset, Done done,
                        ImagePtr still);
};

} // namespace duet
